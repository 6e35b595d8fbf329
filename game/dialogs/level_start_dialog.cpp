#include "game/dialogs/level_start_dialog.h"

#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/lua_binding.h"

LevelStartDialog::LevelStartDialog() { setLuaClass("LevelStartDialog"); }

void LevelStartDialog::startGame() {
    Kesh::SceneManager* scenes = appSceneManager();
    if (Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr) scene->handleCommand("start_game", this);
}

void LevelStartDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "LevelStartDialog", "DialogEx");
    Kesh::LuaClassBinder<LevelStartDialog>(state, cls).method("startGame", &LevelStartDialog::startGame);
}

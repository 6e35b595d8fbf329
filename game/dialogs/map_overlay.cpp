#include "game/dialogs/map_overlay.h"

#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/lua_binding.h"

MapOverlay::MapOverlay() { setLuaClass("MapOverlay"); }

void MapOverlay::onClose() {
    Kesh::SceneManager* scenes = appSceneManager();
    if (Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr) scene->handleCommand("close_overlay", this);
}

void MapOverlay::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<DialogEx>(state, "MapOverlay", "DialogEx");
}

#include "game/dialogs/level_start_dialog.h"

#include "application/player_manager.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

LevelStartDialog::LevelStartDialog() { setLuaClass("LevelStartDialog"); }

void LevelStartDialog::startGame() {
    Kesh::SceneManager* scenes = appSceneManager();
    if (Kesh::Scene* scene = scenes ? scenes->getCurrentScene() : nullptr) scene->handleCommand("start_game", this);
}

void LevelStartDialog::onShow() {
    DialogEx::onShow();
    Player* player = getCurrentPlayer();
    if (!player || !ShiftCalendar::isChallenge(player->getEpisode(), player->getShift())) return;
    // Recorded already: nothing to save.
    if (!player->canShowHint("CHALLENGE_MAP_START")) return;
    player->addSuccessfulSequence("CHALLENGE_MAP_START");
    Kesh::Application* app = Kesh::Application::instance;
    if (app && app->getPlayerManager()) app->getPlayerManager()->save();
}

void LevelStartDialog::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<DialogEx>(state, "LevelStartDialog", "DialogEx");
    Kesh::LuaClassBinder<LevelStartDialog>(state, cls).method("startGame", &LevelStartDialog::startGame);
}

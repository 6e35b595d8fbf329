#include "game/progress/qx_trophy_manager.h"

#include <cmath>

#include "application/player_manager.h"
#include "game/progress/game_statistics.h"
#include "game/progress/player.h"
#include "game/progress/trophy.h"
#include "script/application.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

// The current profile of the player store, when it is the game's.
Player* currentPlayer() {
    Application* app = Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<Player*>(app->getPlayerManager()->current.get());
}

// A count from a float, truncated toward zero into the int range (NaN 0).
int wholeCount(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 2147483647.0f) return 2147483647;
    return static_cast<int>(value);
}

}  // namespace

QXTrophyManager::QXTrophyManager() : iTask("QXTrophyManager") { setLuaClass("QXTrophyManager"); }

utf8string QXTrophyManager::trophyId(int type) { return Trophy(type).getId(); }

int QXTrophyManager::getGoal(int type) const {
    static const int goals[kTrophyCount] = {10, 90, 10, 10, 0, 750, 1, 10, 18, 50, 10, 10, 40000, 60, 1, 60, 13, 17};
    return type >= 0 && type < kTrophyCount ? goals[type] : 0;
}

int QXTrophyManager::checkTrophyProgress(int type, bool award) {
    if (type < 0 || type >= kTrophyCount) return -1;
    Player* player = currentPlayer();
    if (!player || (type != kWalkingTrophy && type != kCarriedProductTrophy)) return 0;
    const int progress = type == kCarriedProductTrophy ? int(player->hasCarriedProduct())
                                                       : wholeCount(player->getStatistics().getMetersTraveled());
    if (award && progress >= getGoal(type) && awardTrophy(type, true)) {
        Application* app = Application::instance;
        if (app && app->getPlayerManager()) app->getPlayerManager()->save();
    }
    return progress;
}

bool QXTrophyManager::isAwarded(int type) const {
    return type >= 0 && type < kTrophyCount && Trophy(type).isAwarded();
}

bool QXTrophyManager::awardTrophy(int type, bool showPopup) {
    (void)showPopup;  // the award popup comes with the trophy room
    Player* player = currentPlayer();
    if (!player || type < 0 || type >= kTrophyCount || isAwarded(type)) return false;
    player->buyUpgrade(trophyId(type));
    return true;
}

void QXTrophyManager::registerLuaClass(LuaState* state) { Kesh::registerLuaClass(state, "QXTrophyManager", ""); }

#include "progress/player.h"

#include <algorithm>

#include "progress/game_statistics.h"
#include "progress/qx_trophy_manager.h"
#include "script/lua_binding.h"

Player::Player(const Kesh::utf8string& name)
    : AbstractPlayer(name),
      statistics_(std::make_shared<GameStatistics>()),
      trophyManager_(std::make_shared<QXTrophyManager>()) {
    setLuaClass("Player");
}

Player::~Player() = default;

void Player::selectUpgradeVariation(const Kesh::utf8string& name, const Kesh::utf8string& variation, bool flag) {
    UpgradeRecord& record = upgradeRecord(name);
    int& state = record.states[variation];
    state = std::max(state, UpgradeRecord::kOwned);
    record.selection = variation;
    record.flag = flag;
}

void Player::addHeroWalkDistance(float distance) {
    statistics_->pixelsTraveled += distance;
    trophyManager_->checkTrophyProgress(QXTrophyManager::kWalkingTrophy, true);
}

void Player::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Kesh::AbstractPlayer>(state, "Player", "AbstractPlayer");
}

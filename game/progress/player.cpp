#include "progress/player.h"

#include <algorithm>

#include "progress/game_statistics.h"
#include "progress/qx_trophy_manager.h"
#include "script/application.h"
#include "script/lua_binding.h"

Player::Player(const Kesh::utf8string& name)
    : AbstractPlayer(name),
      statistics_(std::make_shared<GameStatistics>()),
      trophyManager_(std::make_shared<QXTrophyManager>()) {
    setLuaClass("Player");
}

Player::~Player() = default;

bool Player::unlockShift(int toEpisode, int toShift) {
    toEpisode = std::clamp(toEpisode, 1, kEpisodes);
    toShift = std::clamp(toShift, 1, kShifts);
    ShiftQueue& queue = shiftQueue_;
    if (toEpisode < queue.unlockedEpisode || (toEpisode == queue.unlockedEpisode && toShift <= queue.unlockedShift))
        return false;
    shiftQueue_.unlockedEpisode = toEpisode;
    shiftQueue_.unlockedShift = toShift;
    return true;
}

void Player::queueAnimation(const Kesh::utf8string& listFile, const Kesh::utf8string& id) {
    if (!listFile.empty()) animationList_ = listFile;
    queuedAnimation_ = id;
}

bool Player::hasSeenIntro() const {
    const Kesh::LuaVar properties = getLuaTable().rawGetField("properties");
    bool seen = false;
    return properties.isTable() && properties.getBool("hasSeenIntro", seen) && seen;
}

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

Kesh::utf8string animationScriptPath(const Kesh::utf8string& name) {
    return Kesh::utf8string("script/animations/") + (name.empty() ? Kesh::utf8string("roaming") : name) + ".lua";
}

Kesh::LuaVar Player::getCurrentShopDesc() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState()) return Kesh::LuaVar();
    const Kesh::LuaVar shops = app->getGlobal("shopDesc").toLuaVar();
    if (!shops.isTable()) return Kesh::LuaVar();
    return shops[shiftQueue_.room.c_str()].toLuaVar();
}

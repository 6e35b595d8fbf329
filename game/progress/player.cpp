#include "game/progress/player.h"

#include <algorithm>

#include <lua.hpp>

#include "game/progress/game_statistics.h"
#include "game/progress/qx_trophy_manager.h"
#include "game/progress/shift_calendar.h"
#include "script/application.h"
#include "script/lua_binding.h"
#include "script/lua_state.h"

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
    // A challenge day never holds the progress: unlocking passes over it to
    // the story day after it (it is open then, and played at will).
    while (toShift <= ShiftCalendar::kShifts && ShiftCalendar::isChallenge(toEpisode, toShift)) {
        if (++toShift > ShiftCalendar::kShifts && toEpisode < kEpisodes) {
            ++toEpisode;
            toShift = 1;
        }
    }
    ShiftQueue& queue = shiftQueue_;
    if (toEpisode < queue.unlockedEpisode || (toEpisode == queue.unlockedEpisode && toShift <= queue.unlockedShift))
        return false;
    shiftQueue_.unlockedEpisode = toEpisode;
    shiftQueue_.unlockedShift = toShift;
    return true;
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

int Player::checkTrophyProgress(int type, bool award) { return trophyManager_->checkTrophyProgress(type, award); }

void Player::addHeroWalkDistance(float distance) {
    statistics_->pixelsTraveled += distance;
    trophyManager_->checkTrophyProgress(QXTrophyManager::kWalkingTrophy, true);
}

void Player::addPatientEntertained() {
    ++statistics_->patientsEntertained;
    trophyManager_->checkTrophyProgress(QXTrophyManager::kEntertainingTrophy, true);
}


ShiftStatistics& Player::getShiftStatistics(int episode, int shift) {
    return shiftStatistics_[std::clamp(episode, 1, kRecordEpisodes) - 1][std::clamp(shift, 1, kRecordShifts) - 1];
}

const ShiftStatistics& Player::getShiftStatistics(int episode, int shift) const {
    return const_cast<Player*>(this)->getShiftStatistics(episode, shift);
}

bool Player::isShiftUnlocked(int episode, int shift) const {
    return episode < shiftQueue_.unlockedEpisode ||
           (episode == shiftQueue_.unlockedEpisode && shift <= shiftQueue_.unlockedShift);
}

bool Player::isShiftCompleted(int episode, int shift) const {
    return episode < shiftQueue_.unlockedEpisode ||
           (episode == shiftQueue_.unlockedEpisode && shift < shiftQueue_.unlockedShift);
}

namespace {

// The application's Lua globals; an empty value without a Lua state.
Kesh::LuaVar applicationGlobals() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getLuaState() || !app->getLuaState()->getInterpreter()) return Kesh::LuaVar();
    return app->getLuaState()->getGlobals();
}

}  // namespace

Kesh::utf8string Player::getRoomNameException(int episode, int shift) {
    const Kesh::LuaVar globals = applicationGlobals();
    if (!globals.isTable()) return Kesh::utf8string();
    const Kesh::LuaVar exceptions = globals.rawGetField("roomNamesExeptions");
    if (!exceptions.isTable()) return Kesh::utf8string();
    for (auto it = exceptions.begin(); !it.atEnd(); ++it) {
        const Kesh::LuaVar& entry = it.value;
        if (!entry.isTable()) continue;
        if (!entry.rawGetField("episodeId").isNumber() || !entry.rawGetField("shiftId").isNumber()) continue;
        if (entry.rawGetField("episodeId").toNumber() != episode || entry.rawGetField("shiftId").toNumber() != shift)
            continue;
        const Kesh::LuaVar room = entry.rawGetField("roomName");
        return room.isString() || room.isNumber() ? room.toString() : Kesh::utf8string();
    }
    return Kesh::utf8string();
}

void Player::loadShiftRecords(const Kesh::LuaVar& record) {
    if (!record.isTable()) return;
    const Kesh::LuaVar episodes = record.rawGetField("sh");
    if (!episodes.isTable()) return;
    for (int episode = 1; episode <= kRecordEpisodes; ++episode) {
        const Kesh::LuaVar shifts = episodes.rawGet(Kesh::LuaVar::fromNumber(record.getState(), episode));
        if (!shifts.isTable()) continue;
        for (int shift = 1; shift <= kRecordShifts; ++shift)
            getShiftStatistics(episode, shift).load(shifts.rawGet(Kesh::LuaVar::fromNumber(record.getState(), shift)));
    }
}

void Player::saveShiftRecords(Kesh::LuaVar& record) {
    lua_State* L = record.interpreter();
    if (!L || !lua_checkstack(L, 4)) return;
    Kesh::LuaStackGuard guard(L);
    lua_createtable(L, kRecordEpisodes, 0);
    for (int episode = 1; episode <= kRecordEpisodes; ++episode) {
        lua_createtable(L, kRecordShifts, 0);
        for (int shift = 1; shift <= kRecordShifts; ++shift) {
            getShiftStatistics(episode, shift).save(L);
            lua_rawseti(L, -2, shift);
        }
        lua_rawseti(L, -2, episode);
    }
    record["sh"] = Kesh::LuaVar::fromStack(record.getState(), L, -1);
}

Player* getCurrentPlayer() {
    Kesh::Application* app = Kesh::Application::instance;
    if (!app || !app->getPlayerManager()) return nullptr;
    return dynamic_cast<Player*>(app->getPlayerManager()->current.get());
}

int getStarScore(int episode, int shift, int star) {
    static const char* const kKeys[] = {"target", "expert", "mega"};
    if (star < 1 || star > 3) return 0;
    const Kesh::LuaVar globals = applicationGlobals();
    if (!globals.isTable()) return 0;
    const Kesh::LuaVar scores = globals.rawGetField("starScores");
    if (!scores.isTable()) return 0;
    const Kesh::LuaVar shifts = scores.rawGet(Kesh::LuaVar::fromNumber(scores.getState(), episode));
    if (!shifts.isTable()) return 0;
    const Kesh::LuaVar entry = shifts.rawGet(Kesh::LuaVar::fromNumber(scores.getState(), shift));
    int score = 0;
    if (!entry.isTable() || !entry.getInt(kKeys[star - 1], score)) return 0;
    return score / 5 * 5;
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

// The Lua class "Player": read-only properties and methods that forward to
// the profile.

#include "game/progress/player.h"
#include "game/progress/qx_trophy_manager.h"
#include "script/lua_binding.h"

// Registers "Player" as a class derived from "AbstractPlayer" and binds getters and methods that
// forward to the profile. "gameStats" and "trophyManager" give Lua pointers to members the profile
// keeps.
void Player::registerLuaClass(Kesh::LuaState* state) {
    Kesh::LuaVar cls = Kesh::registerDerivedLuaClass<Kesh::AbstractPlayer>(state, "Player", "AbstractPlayer");
    // The chain defines getters only for the properties, with no setters.
    Kesh::LuaClassBinder<Player>(state, cls)
        .getter("unlockedEpisode", [](Player* p) { return p->getUnlockedEpisode(); })
        .getter("unlockedShift", [](Player* p) { return p->getUnlockedShift(); })
        .getter("episode", [](Player* p) { return p->getEpisode(); })
        .getter("shift", [](Player* p) { return p->shift(); })
        .getter("day", [](Player* p) { return p->day(); })
        .getter("challenge", [](Player* p) { return p->challenge(); })
        .getter("room", [](Player* p) { return p->getRoom(); })
        .getter("difficultyFrac", [](Player* p) { return p->difficultyFrac(); })
        .getter("metaDifficultyFrac", [](Player* p) { return p->metaDifficultyFrac(); })
        .getter("gameStats", [](Player* p) { return &p->getStatistics(); })
        .getter("shiftStats",
                [](Player* p) {
                    ShiftStatistics* stats = p->shiftStats();
                    // shiftStats() is null when the current episode or shift lies outside the
                    // record grid, and Lua then reads nil instead of a statistics object.
                    return stats ? stats->luaObject() : Kesh::LuaVar::none(p->getLuaState()).nilValue();
                })
        .getter("queuedLevelType", [](Player* p) { return p->getQueuedLevelType(); })
        .getter("trophyManager", [](Player* p) { return &p->getTrophyManager(); })
        .getter("money", [](Player* p) { return p->getMoney(); })
        .method("foundMouse", &Player::foundMouse)
        .method("roamingStart", &Player::roamingStart)
        .method("selectUpgradeVariation", &Player::selectUpgradeVariation)
        .method("removeNeverShowHint", &Player::removeNeverShowHint)
        .method("hasUpgrade", [](Player* p, const Kesh::utf8string& name) { return p->hasUpgrade(name); })
        .method("getUpgradeVariations", &Player::getUpgradeVariations)
        .method("setEpisodeAndShiftId", &Player::setEpisodeAndShiftId);
}

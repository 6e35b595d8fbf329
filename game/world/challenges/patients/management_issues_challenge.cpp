/*
 * On each patient assignment, counts how many of the stations named in "ids" are full, and fails
 * once more than the goal are.
 */
#include "game/world/challenges/patients/management_issues_challenge.h"

#include "game/world/level/game_level.h"
#include "game/world/stations/station.h"
#include "script/lua_binding.h"

using namespace Kesh;

ManagementIssuesChallenge::ManagementIssuesChallenge() { setLuaClass("ManagementIssuesChallenge"); }

void ManagementIssuesChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ManagementIssuesChallenge", "Challenge");
}

void ManagementIssuesChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    ids_ = readNames(table, "ids");
}

void ManagementIssuesChallenge::onPatientAssigned(Station*) {
    GameLevel* level = GameLevel::getCurrentGameLevel();
    // Without a current level nothing is checked.
    if (!level) return;
    int full = 0;
    for (const utf8string& id : ids_) {
        Station* station = level->getStation(id);
        // A station is full when its incoming plus present patients reach its maximum. ++full runs
        // only for full stations, so with a goal of 1 the second full one fails, and later full
        // ones call fail again.
        if (station && station->getNumIncoming() + station->getNumOccupants() >= station->getMaxOccupants() &&
            ++full > goal_)
            fail();
    }
}

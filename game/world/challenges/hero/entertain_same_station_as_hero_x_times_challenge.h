#pragma once
// EntertainSameStationAsHeroXTimesChallenge: Lua class "EntertainSameStationAsHeroXTimesChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EntertainSameStationAsHeroXTimesChallenge : public Challenge {
public:
    EntertainSameStationAsHeroXTimesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return false; }
    bool completesWhenGoalReached() override { return true; }
};

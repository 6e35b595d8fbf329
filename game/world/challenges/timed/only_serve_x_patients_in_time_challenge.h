#pragma once
// OnlyServeXPatientsInTimeChallenge: Lua class "OnlyServeXPatientsInTimeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class OnlyServeXPatientsInTimeChallenge : public Challenge {
public:
    OnlyServeXPatientsInTimeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
};

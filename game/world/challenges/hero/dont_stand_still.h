#pragma once
// DontStandStill: Lua class "DontStandStill" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DontStandStill : public Challenge {
public:
    DontStandStill();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    float progressSoundVolume() override { return 0.25f; }
    int failDelay() override { return 100; }
};

#pragma once
// TravelLessThanXDistanceChallenge: Lua class "TravelLessThanXDistanceChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TravelLessThanXDistanceChallenge : public Challenge {
public:
    TravelLessThanXDistanceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }
};

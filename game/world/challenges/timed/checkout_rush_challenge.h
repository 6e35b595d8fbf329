#pragma once
// CheckoutRushChallenge: Lua class "CheckoutRushChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class CheckoutRushChallenge : public Challenge {
public:
    CheckoutRushChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }
};

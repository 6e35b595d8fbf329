#pragma once
// MinimumStockChallenge: Lua class "MinimumStockChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class MinimumStockChallenge : public Challenge {
public:
    MinimumStockChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool isFailable() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};

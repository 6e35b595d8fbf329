#pragma once
// BrokenTrayChallenge: Lua class "BrokenTrayChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class BrokenTrayChallenge : public Challenge {
public:
    BrokenTrayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isScoreGoalReached(int) override { return true; }
    bool completesWhenGoalReached() override { return false; }
};

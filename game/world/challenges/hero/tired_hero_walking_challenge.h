#pragma once
// TiredHeroWalkingChallenge: Lua class "TiredHeroWalkingChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TiredHeroWalkingChallenge : public Challenge {
public:
    TiredHeroWalkingChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool isScoreGoalReached(int) override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
};

#pragma once
// CreateXProductsChallenge: Lua class "CreateXProductsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class CreateXProductsChallenge : public Challenge {
public:
    CreateXProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool completesWhenGoalReached() override { return true; }
    bool showsProgressEffect() override { return true; }
};

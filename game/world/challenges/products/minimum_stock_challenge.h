#pragma once
// MinimumStockChallenge: Lua class "MinimumStockChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class MinimumStockChallenge : public Challenge {
public:
    MinimumStockChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// FreshProductsChallenge: Lua class "FreshProductsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class FreshProductsChallenge : public Challenge {
public:
    FreshProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

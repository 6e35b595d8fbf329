#pragma once
// RestockProductsChallenge: Lua class "RestockProductsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class RestockProductsChallenge : public Challenge {
public:
    RestockProductsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

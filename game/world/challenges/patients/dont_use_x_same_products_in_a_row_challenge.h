#pragma once
// DontUseXSameProductsInARowChallenge: Lua class "DontUseXSameProductsInARowChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DontUseXSameProductsInARowChallenge : public Challenge {
public:
    DontUseXSameProductsInARowChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

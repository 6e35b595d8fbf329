#pragma once
// CatchMiceChallenge: Lua class "CatchMiceChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class CatchMiceChallenge : public Challenge {
public:
    CatchMiceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

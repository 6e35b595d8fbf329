#pragma once
// EmptyTrayChallenge: Lua class "EmptyTrayChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EmptyTrayChallenge : public Challenge {
public:
    EmptyTrayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

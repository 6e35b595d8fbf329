#pragma once
// NoEmptySeatsChallenge: Lua class "NoEmptySeatsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class NoEmptySeatsChallenge : public Challenge {
public:
    NoEmptySeatsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// PerfectionChallenge: Lua class "PerfectionChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class PerfectionChallenge : public Challenge {
public:
    PerfectionChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// GoldenCheckoutsChallenge: Lua class "GoldenCheckoutsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class GoldenCheckoutsChallenge : public Challenge {
public:
    GoldenCheckoutsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

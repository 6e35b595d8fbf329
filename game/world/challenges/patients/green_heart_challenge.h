#pragma once
// GreenHeartChallenge: Lua class "GreenHeartChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class GreenHeartChallenge : public Challenge {
public:
    GreenHeartChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

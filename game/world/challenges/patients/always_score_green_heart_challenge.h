#pragma once
// AlwaysScoreGreenHeartChallenge: Lua class "AlwaysScoreGreenHeartChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class AlwaysScoreGreenHeartChallenge : public Challenge {
public:
    AlwaysScoreGreenHeartChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

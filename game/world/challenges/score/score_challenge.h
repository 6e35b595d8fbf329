#pragma once
// ScoreChallenge: Lua class "ScoreChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ScoreChallenge : public Challenge {
public:
    ScoreChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

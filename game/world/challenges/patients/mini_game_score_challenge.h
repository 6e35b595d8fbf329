#pragma once
// MiniGameScoreChallenge: Lua class "MiniGameScoreChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class MiniGameScoreChallenge : public Challenge {
public:
    MiniGameScoreChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

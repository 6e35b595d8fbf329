#pragma once
// GetFirstStarInFirstHalfOfTheDayChallenge: Lua class "GetFirstStarInFirstHalfOfTheDayChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class GetFirstStarInFirstHalfOfTheDayChallenge : public Challenge {
public:
    GetFirstStarInFirstHalfOfTheDayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// TravelLessThanXDistanceChallenge: Lua class "TravelLessThanXDistanceChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TravelLessThanXDistanceChallenge : public Challenge {
public:
    TravelLessThanXDistanceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

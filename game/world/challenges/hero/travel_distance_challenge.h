#pragma once
// TravelDistanceChallenge: Lua class "TravelDistanceChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TravelDistanceChallenge : public Challenge {
public:
    TravelDistanceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    bool showsProgressEffect() override { return false; }
};

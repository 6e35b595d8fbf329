#pragma once
// TreatWithinTimeChallenge: Lua class "TreatWithinTimeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TreatWithinTimeChallenge : public Challenge {
public:
    TreatWithinTimeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// ServeTwoPatientsFromSingleTrayChallenge: Lua class "ServeTwoPatientsFromSingleTrayChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ServeTwoPatientsFromSingleTrayChallenge : public Challenge {
public:
    ServeTwoPatientsFromSingleTrayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

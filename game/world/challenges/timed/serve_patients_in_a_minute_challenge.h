#pragma once
// ServePatientsInAMinuteChallenge: Lua class "ServePatientsInAMinuteChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ServePatientsInAMinuteChallenge : public Challenge {
public:
    ServePatientsInAMinuteChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

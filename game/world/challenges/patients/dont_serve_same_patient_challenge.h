#pragma once
// DontServeSamePatientChallenge: Lua class "DontServeSamePatientChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DontServeSamePatientChallenge : public Challenge {
public:
    DontServeSamePatientChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

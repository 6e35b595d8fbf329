#pragma once
// TreatDifferentPatientsChallenge: Lua class "TreatDifferentPatientsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TreatDifferentPatientsChallenge : public Challenge {
public:
    TreatDifferentPatientsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

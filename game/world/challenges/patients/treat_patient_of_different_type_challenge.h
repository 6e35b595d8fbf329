#pragma once
// TreatPatientOfDifferentTypeChallenge: Lua class "TreatPatientOfDifferentTypeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TreatPatientOfDifferentTypeChallenge : public Challenge {
public:
    TreatPatientOfDifferentTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

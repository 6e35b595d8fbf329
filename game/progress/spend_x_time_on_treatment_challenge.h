#pragma once
// SpendXTimeOnTreatmentChallenge: Lua class "SpendXTimeOnTreatmentChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class SpendXTimeOnTreatmentChallenge : public Challenge {
public:
    SpendXTimeOnTreatmentChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using SpendXTimeOnTreatmentChallengeFactory = Kesh::SharedObjectFactory<SpendXTimeOnTreatmentChallenge>;
};

#pragma once
// SpendXTimeOnTreatmentChallenge: Lua class "SpendXTimeOnTreatmentChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class SpendXTimeOnTreatmentChallenge : public Challenge {
public:
    SpendXTimeOnTreatmentChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

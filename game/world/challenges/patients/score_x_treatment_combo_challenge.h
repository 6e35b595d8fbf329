#pragma once
// ScoreXTreatmentComboChallenge: Lua class "ScoreXTreatmentComboChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ScoreXTreatmentComboChallenge : public Challenge {
public:
    ScoreXTreatmentComboChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// ScoreXTreatmentComboChallenge: Lua class "ScoreXTreatmentComboChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class ScoreXTreatmentComboChallenge : public Challenge {
public:
    ScoreXTreatmentComboChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using ScoreXTreatmentComboChallengeFactory = Kesh::SharedObjectFactory<ScoreXTreatmentComboChallenge>;
};

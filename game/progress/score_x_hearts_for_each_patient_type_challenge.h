#pragma once
// ScoreXHeartsForEachPatientTypeChallenge: Lua class "ScoreXHeartsForEachPatientTypeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class ScoreXHeartsForEachPatientTypeChallenge : public Challenge {
public:
    ScoreXHeartsForEachPatientTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using ScoreXHeartsForEachPatientTypeChallengeFactory = Kesh::SharedObjectFactory<ScoreXHeartsForEachPatientTypeChallenge>;
};

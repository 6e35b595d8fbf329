#pragma once
// ScoreXHeartsForEachPatientTypeChallenge: Lua class "ScoreXHeartsForEachPatientTypeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ScoreXHeartsForEachPatientTypeChallenge : public Challenge {
public:
    ScoreXHeartsForEachPatientTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

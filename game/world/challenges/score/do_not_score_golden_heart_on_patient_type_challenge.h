#pragma once
// DoNotScoreGoldenHeartOnPatientTypeChallenge: Lua class "DoNotScoreGoldenHeartOnPatientTypeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DoNotScoreGoldenHeartOnPatientTypeChallenge : public Challenge {
public:
    DoNotScoreGoldenHeartOnPatientTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

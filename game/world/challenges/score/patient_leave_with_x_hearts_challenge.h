#pragma once
// PatientLeaveWithXHeartsChallenge: Lua class "PatientLeaveWithXHeartsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class PatientLeaveWithXHeartsChallenge : public Challenge {
public:
    PatientLeaveWithXHeartsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

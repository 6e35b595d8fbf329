#pragma once
// SpecialistChallenge: Lua class "SpecialistChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class SpecialistChallenge : public Challenge {
public:
    SpecialistChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// EntertainXPatientsChallenge: Lua class "EntertainXPatientsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EntertainXPatientsChallenge : public Challenge {
public:
    EntertainXPatientsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
};

#pragma once
// EntertainXPatientsChallenge: Lua class "EntertainXPatientsChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class EntertainXPatientsChallenge : public Challenge {
public:
    EntertainXPatientsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using EntertainXPatientsChallengeFactory = Kesh::SharedObjectFactory<EntertainXPatientsChallenge>;
};

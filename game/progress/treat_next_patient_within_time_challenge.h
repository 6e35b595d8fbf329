#pragma once
// TreatNextPatientWithinTimeChallenge: Lua class "TreatNextPatientWithinTimeChallenge" on "Challenge",
// created by that name through the game's class registry.

#include "progress/challenge.h"
#include "script/object_factory.h"

class TreatNextPatientWithinTimeChallenge : public Challenge {
public:
    TreatNextPatientWithinTimeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    using TreatNextPatientWithinTimeChallengeFactory = Kesh::SharedObjectFactory<TreatNextPatientWithinTimeChallenge>;
};

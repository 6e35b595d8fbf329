#include "game/world/challenges/timed/treat_next_patient_within_time_challenge.h"

#include "script/lua_binding.h"

TreatNextPatientWithinTimeChallenge::TreatNextPatientWithinTimeChallenge() { setLuaClass("TreatNextPatientWithinTimeChallenge"); }

void TreatNextPatientWithinTimeChallenge::registerLuaClass(Kesh::LuaState* state) {
    Kesh::registerDerivedLuaClass<Challenge>(state, "TreatNextPatientWithinTimeChallenge", "Challenge");
}

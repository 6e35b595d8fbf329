/*
 * Fails when a treatment starts on the same living patient as the one before, with LastPatient
 * keeping track of the last one.
 */
#include "game/world/challenges/patients/dont_serve_same_patient_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

DontServeSamePatientChallenge::DontServeSamePatientChallenge() { setLuaClass("DontServeSamePatientChallenge"); }

void DontServeSamePatientChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "DontServeSamePatientChallenge", "Challenge");
}

void DontServeSamePatientChallenge::onTreatmentStarted(Patient* patient) {
    // replace both checks and records, so every call, failing or not, makes this patient the last.
    if (lastPatient_.replace(patient)) fail();
}

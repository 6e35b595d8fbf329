/*
 * Fails when a treatment starts on the same patient as the previous one, as tracked by
 * LastPatient.
 */
#include "game/world/challenges/patients/treat_different_patients_challenge.h"

#include "script/lua_binding.h"

using namespace Kesh;

TreatDifferentPatientsChallenge::TreatDifferentPatientsChallenge() { setLuaClass("TreatDifferentPatientsChallenge"); }

void TreatDifferentPatientsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TreatDifferentPatientsChallenge", "Challenge");
}

void TreatDifferentPatientsChallenge::onTreatmentStarted(Patient* patient) {
    // Each call records the patient, so the order A, B, A passes while A, A fails.
    if (lastPatient_.replace(patient)) fail();
}

/*
 * Fails when two treatments in a row start on patients with the same traits.
 */
#include "game/world/challenges/patients/treat_patient_of_different_type_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"
#include <utility>

using namespace Kesh;

TreatPatientOfDifferentTypeChallenge::TreatPatientOfDifferentTypeChallenge() { setLuaClass("TreatPatientOfDifferentTypeChallenge"); }

void TreatPatientOfDifferentTypeChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TreatPatientOfDifferentTypeChallenge", "Challenge");
}

void TreatPatientOfDifferentTypeChallenge::onTreatmentStarted(Patient* patient) {
    // A null patient is skipped and leaves the remembered type unchanged.
    if (!patient) return;
    utf8string type = patient->getTraits();
    // id_ holds the last type seen. It starts as the setup's id and then holds each patient's
    // traits, so types X then X fails.
    if (type == id_) fail();
    id_ = std::move(type);
}

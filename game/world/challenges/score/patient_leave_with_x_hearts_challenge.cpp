/*
 * Fails when any patient leaves with fewer hearts than the goal.
 */
#include "game/world/challenges/score/patient_leave_with_x_hearts_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

PatientLeaveWithXHeartsChallenge::PatientLeaveWithXHeartsChallenge() { setLuaClass("PatientLeaveWithXHeartsChallenge"); }

void PatientLeaveWithXHeartsChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "PatientLeaveWithXHeartsChallenge", "Challenge");
}

void PatientLeaveWithXHeartsChallenge::onPatientLeft(Patient* patient, bool) {
    // The leaving flag is ignored. With goal 3, a patient leaving with 2 hearts fails the
    // challenge.
    if (patient && patient->getHearts() < goal_) fail();
}

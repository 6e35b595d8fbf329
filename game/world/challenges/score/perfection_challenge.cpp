/*
 * Fails when a patient checks out or leaves with fewer hearts than the goal.
 */
#include "game/world/challenges/score/perfection_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

PerfectionChallenge::PerfectionChallenge() { setLuaClass("PerfectionChallenge"); }

void PerfectionChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "PerfectionChallenge", "Challenge");
}

void PerfectionChallenge::onPatientCheckedOut(Patient* patient) {
    if (patient && patient->getHearts() < goal_) fail();
}

// Leaving uses the same heart test as checking out, whatever the flag says.
void PerfectionChallenge::onPatientLeft(Patient* patient, bool) { onPatientCheckedOut(patient); }

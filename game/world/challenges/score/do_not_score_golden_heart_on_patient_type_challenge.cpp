/*
 * Fails when a checked-out patient of the matching type pays with at least the goal's hearts.
 */
#include "game/world/challenges/score/do_not_score_golden_heart_on_patient_type_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

DoNotScoreGoldenHeartOnPatientTypeChallenge::DoNotScoreGoldenHeartOnPatientTypeChallenge() { setLuaClass("DoNotScoreGoldenHeartOnPatientTypeChallenge"); }

void DoNotScoreGoldenHeartOnPatientTypeChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "DoNotScoreGoldenHeartOnPatientTypeChallenge", "Challenge");
}

void DoNotScoreGoldenHeartOnPatientTypeChallenge::onPatientCheckedOut(Patient* patient) {
    // An empty id_ matches every type. With goal 5, five hearts fail and four do not.
    if (patient && (id_.empty() || id_ == patient->getTraits()) && patient->getHearts() >= goal_) fail();
}

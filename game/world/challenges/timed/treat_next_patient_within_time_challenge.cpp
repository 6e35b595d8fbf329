/*
 * Measures the gap on the shift's clock since the last finished treatment. Each finish moves the
 * gap's start to now. Each update fails the challenge once the gap exceeds the goal and shows the
 * seconds left.
 */
#include "game/world/challenges/timed/treat_next_patient_within_time_challenge.h"

#include "game/world/challenges/challenge_time.h"
#include "script/lua_binding.h"

using namespace Kesh;

TreatNextPatientWithinTimeChallenge::TreatNextPatientWithinTimeChallenge() {
    setLuaClass("TreatNextPatientWithinTimeChallenge");
}

void TreatNextPatientWithinTimeChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TreatNextPatientWithinTimeChallenge", "Challenge");
}

void TreatNextPatientWithinTimeChallenge::onTreatmentFinished(Patient*) {
    lastFinish_ = ChallengeTime::levelNow();
    noneFinished_ = false;
}

void TreatNextPatientWithinTimeChallenge::update(int) {
    // Before the first finish the gap stays 0, so the bar shows the full goal and nothing can
    // fail.
    const double gap = noneFinished_ ? 0.0 : ChallengeTime::levelNow() - lastFinish_;
    // The gap must exceed the goal: at a goal of 20, a gap of exactly 20000 ms still passes.
    if (!noneFinished_ && gap > double(secondsToMs(goal_))) fail();
    setProgress(ChallengeTime::secondsLeft(goal_, gap));
}

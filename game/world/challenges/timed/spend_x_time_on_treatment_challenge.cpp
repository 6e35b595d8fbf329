/*
 * Adds up treatment time weighted by the number of tracked patients. A patient is added when a
 * treatment starts at a step named in "ids" and removed when that treatment finishes. Each update
 * adds dt times the number still present. The challenge fails once the total reaches the goal in
 * ms, and the bar shows the seconds left.
 */
#include "game/world/challenges/timed/spend_x_time_on_treatment_challenge.h"

#include "game/world/challenges/challenge_time.h"
#include "game/world/stations/disease.h"
#include "game/world/stations/treatment_step.h"
#include "script/lua_binding.h"

using namespace Kesh;

SpendXTimeOnTreatmentChallenge::SpendXTimeOnTreatmentChallenge() { setLuaClass("SpendXTimeOnTreatmentChallenge"); }

void SpendXTimeOnTreatmentChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "SpendXTimeOnTreatmentChallenge", "Challenge");
}

void SpendXTimeOnTreatmentChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    ids_ = readNames(table, "ids");
}

bool SpendXTimeOnTreatmentChallenge::tracks(const Patient* patient) const {
    const std::shared_ptr<Disease>& disease = patient->getDisease();
    const std::shared_ptr<TreatmentStep> step = disease ? disease->getCurrentStep() : nullptr;
    const utf8string name = step ? step->getName() : utf8string();
    // An empty entry matches any patient, even one with no plan or no current step, whose name is
    // empty here.
    for (const utf8string& id : ids_)
        if (id.empty() || id == name) return true;
    return false;
}

void SpendXTimeOnTreatmentChallenge::onTreatmentStarted(Patient* patient) {
    // Starting again for an already tracked patient only resets its entry, so a patient is never
    // counted twice.
    if (patient && tracks(patient)) treated_.set(patient, None());
}

void SpendXTimeOnTreatmentChallenge::onTreatmentFinished(Patient* patient) {
    if (patient && tracks(patient)) treated_.erase(patient);
}

void SpendXTimeOnTreatmentChallenge::update(int dt) {
    // present() first drops gone or leaving patients. With 3 left and a dt of 16, 48 ms are added
    // this frame.
    timeSpent_ += double(dt) * double(treated_.present().size());
    // The goal is in seconds: a goal of 30 fails once 30000 ms have been spent.
    if (timeSpent_ >= double(secondsToMs(goal_))) fail();
    setProgress(ChallengeTime::secondsLeft(goal_, timeSpent_));
}

/*
 * Counts patients lost while they still had a heart, fails at the goal, and shows the allowance
 * left.
 */
#include "game/world/challenges/score/no_time_to_waste_challenge.h"

#include "game/world/characters/patient.h"
#include "script/lua_binding.h"

using namespace Kesh;

NoTimeToWasteChallenge::NoTimeToWasteChallenge() { setLuaClass("NoTimeToWasteChallenge"); }

void NoTimeToWasteChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "NoTimeToWasteChallenge", "Challenge");
}

void NoTimeToWasteChallenge::onPatientLeft(Patient* patient, bool leaving) {
    // Calls flagged as leaving, and patients with no hearts, are not losses.
    if (leaving || !patient || patient->getHearts() < 1) return;
    // With goal 3, the third loss fails and progress drops to 0.
    if (++lostPatients_ >= goal_) fail();
    setProgress(goal_ - lostPatients_);
}

// Progress is also refreshed every frame, so it shows the right value before any loss happens.
void NoTimeToWasteChallenge::update(int) { setProgress(goal_ - lostPatients_); }

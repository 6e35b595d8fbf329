/*
 * Records when each patient starts waiting at the checkout, drops it when it pays, and fails once
 * the longest wait reaches the goal.
 */
#include "game/world/challenges/timed/checkout_rush_challenge.h"

#include <algorithm>

#include "game/world/challenges/challenge_time.h"
#include "script/lua_binding.h"

using namespace Kesh;

CheckoutRushChallenge::CheckoutRushChallenge() { setLuaClass("CheckoutRushChallenge"); }

void CheckoutRushChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "CheckoutRushChallenge", "Challenge");
}

void CheckoutRushChallenge::onPatientWaitingAtCheckout(Patient* patient) {
    // set() overwrites an earlier start, so waiting again restarts the clock.
    waiting_.set(patient, ChallengeTime::levelNow());
}

void CheckoutRushChallenge::onPatientCheckedOut(Patient* patient) { waiting_.erase(patient); }

void CheckoutRushChallenge::update(int) {
    const double now = ChallengeTime::levelNow();
    double longest = 0;
    // Only entries returned by present() are compared; none leaves longest at 0.
    for (const auto& entry : waiting_.present()) longest = std::max(longest, now - entry.value);
    // The comparison is inclusive: with goal 20, a wait of exactly secondsToMs(20) already fails.
    if (longest >= double(secondsToMs(goal_))) fail();
    setProgress(ChallengeTime::secondsLeft(goal_, longest));
}

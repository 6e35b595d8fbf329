/*
 * Fails when the treatments started within the last numTime seconds reach the goal; progress shows
 * how many more may start.
 */
#include "game/world/challenges/timed/only_serve_x_patients_in_time_challenge.h"

#include <cstdint>

#include "game/world/challenges/challenge_time.h"
#include "script/lua_binding.h"

using namespace Kesh;

OnlyServeXPatientsInTimeChallenge::OnlyServeXPatientsInTimeChallenge() {
    setLuaClass("OnlyServeXPatientsInTimeChallenge");
}

void OnlyServeXPatientsInTimeChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "OnlyServeXPatientsInTimeChallenge", "Challenge");
}

void OnlyServeXPatientsInTimeChallenge::setup(const LuaVar& table) {
    Challenge::setup(table);
    const LuaVar window = table.isTable() ? table.get("numTime") : LuaVar();
    // Only a numeric numTime replaces windowSeconds_.
    if (window.isNumber()) windowSeconds_ = float(window.toNumber());
}

// Each treatment start is stamped with the level clock in milliseconds, matching the division by
// 1000 in update().
void OnlyServeXPatientsInTimeChallenge::onTreatmentStarted(Patient*) { starts_.pushBack(ChallengeTime::levelNow()); }

void OnlyServeXPatientsInTimeChallenge::update(int) {
    const double now = ChallengeTime::levelNow();
    // Walking backwards keeps erase() from skipping the next entry. With a 60-second window, a
    // start 61000 ms ago (61 > 60) is dropped.
    for (int i = starts_.size() - 1; i >= 0; --i)
        if ((now - starts_[i]) / 1000.0 > double(windowSeconds_)) starts_.erase(i);
    // With goal 3 and three starts in the window, remaining is 0; the challenge fails and progress
    // stays clamped at 0.
    int remaining = WholeNumbers::saturated(int64_t(goal_) - starts_.size());
    if (remaining <= 0) {
        fail();
        remaining = 0;
    }
    setProgress(remaining);
}

/*
 * Keeps the times, in ms on the owner's clock, at which treatment steps were done. Each step
 * appends its time and calls refresh. Each update drops the leading times older than a minute and
 * refreshes too. recalculateProgress sets the progress to the count still held.
 */
#include "game/world/challenges/timed/serve_patients_in_a_minute_challenge.h"

#include "game/world/challenges/challenge_manager.h"
#include "script/lua_binding.h"

using namespace Kesh;

ServePatientsInAMinuteChallenge::ServePatientsInAMinuteChallenge() { setLuaClass("ServePatientsInAMinuteChallenge"); }

void ServePatientsInAMinuteChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "ServePatientsInAMinuteChallenge", "Challenge");
}

void ServePatientsInAMinuteChallenge::onTreatmentStepDone(Patient*, const utf8string&) {
    // Steps done after the owner already counts as completed are not recorded, so the list stops
    // growing.
    if (!owner_ || owner_->isCompletedNow()) return;
    steps_.pushBack(double(owner_->getElapsedTime()));
    refresh();
}

void ServePatientsInAMinuteChallenge::update(int) {
    if (!owner_) return;
    const double cutoff = double(owner_->getElapsedTime()) - kMinute;
    // During the first minute the cutoff is negative, so nothing expires: at 45000 ms the cutoff
    // is -15000.
    if (cutoff < 0 || steps_.empty()) return;
    // Only the leading run of old times is removed, in one erase. A time stays while an earlier
    // entry is still inside the minute.
    int expired = 0;
    while (expired < steps_.size() && steps_[expired] < cutoff) ++expired;
    // No refresh is made when nothing expired, so a quiet frame leaves the bar untouched.
    if (expired == 0) return;
    steps_.erase(0, expired);
    refresh();
}

void ServePatientsInAMinuteChallenge::recalculateProgress() { progress_ = steps_.size(); }

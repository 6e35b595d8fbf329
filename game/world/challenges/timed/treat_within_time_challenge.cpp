/*
 * Stamps each patient entering a queue with its entry time in its Lua table. Patients whose queue
 * value matches the challenge's "enter_queue" go on a watched list. Each update measures how long
 * every tracked patient with steps left has waited, fails on any wait over the goal, and shows the
 * goal minus the longest wait in whole seconds.
 */
#include "game/world/challenges/timed/treat_within_time_challenge.h"

#include <algorithm>
#include <cstdint>

#include "game/world/challenges/challenge_time.h"
#include "game/world/stations/disease.h"
#include "script/lua_binding.h"

using namespace Kesh;

namespace {

constexpr const char* kEnterTime = "enterTime";
constexpr const char* kEnterQueue = "enter_queue";

// The patient has treatment steps to do.
bool hasStepsLeft(const Patient& patient) {
    const std::shared_ptr<Disease>& disease = patient.getDisease();
    // A patient without a treatment plan, or past its last step, has nothing left and no longer
    // counts toward the limit.
    return disease && disease->getCurrentStepIndex() < disease->getStepCount();
}

}  // namespace

TreatWithinTimeChallenge::TreatWithinTimeChallenge() { setLuaClass("TreatWithinTimeChallenge"); }

void TreatWithinTimeChallenge::registerLuaClass(LuaState* state) {
    registerDerivedLuaClass<Challenge>(state, "TreatWithinTimeChallenge", "Challenge");
}

void TreatWithinTimeChallenge::onPatientEnteredQueue(Patient* patient) {
    // Without a Lua table the patient gets no entry time and is never tracked.
    if (!patient || !patient->getLuaTable().isTable()) return;
    patient->luaMember(kEnterTime).assignNumber(ChallengeTime::levelNow());
    const LuaVar queue = getLuaTable().isTable() ? getLuaTable().get(kEnterQueue) : LuaVar();
    // A nil or false queue value on the challenge tracks nobody, even when the patient's value is
    // missing too.
    if (queue.isTrue() && queue.equals(patient->getLuaTable().get(kEnterQueue))) tracked_.set(patient, None());
}

void TreatWithinTimeChallenge::update(int) {
    const double now = ChallengeTime::levelNow();
    const int limit = secondsToMs(goal_);
    int longest = 0;
    for (const auto& entry : tracked_.present()) {
        const Patient* patient = entry.patient.getUnchecked();
        if (!hasStepsLeft(*patient)) continue;
        // A script may have stored anything there.
        const int entered = WholeNumbers::fromNumber(patient->getLuaTable().get(kEnterTime).toNumber());
        // The wait is in ms: entered at 12000 and now 47000 gives 35000, which fails a goal of 30
        // (30000 ms).
        const int waited = WholeNumbers::fromNumber(now - double(entered));
        longest = std::max(longest, waited);
        if (waited > limit) fail();
    }
    // The division truncates: a longest wait of 35900 ms with a goal of 30 shows 30 - 35 = -5. The
    // 64-bit difference is saturated back to an int.
    setProgress(WholeNumbers::saturated(int64_t(goal_) - longest / 1000));
}

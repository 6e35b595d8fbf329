#pragma once
// TreatWithinTimeChallenge: every patient that starts waiting in a queue
// gets its Lua "enterTime" (the shift's clock, ms); those that entered the
// queue named by the challenge's own "enter_queue" (read at each arrival;
// none tracked without one) must be treated within the goal in seconds:
// while a tracked patient still has treatment steps to do, waiting longer
// fails it. The bar shows the seconds left to the longest waiting one (red
// below 0.3 of the goal). Patients that are gone or on their way out stop
// counting. Won at the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/timed/watched_patients.h"
#include "script/object_factory.h"

class TreatWithinTimeChallenge : public Challenge {
public:
    TreatWithinTimeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientEnteredQueue(Patient* patient) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }

    int getTrackedCount() const { return tracked_.size(); }

private:
    struct None {};
    WatchedPatients<None> tracked_;
};

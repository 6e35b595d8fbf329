#pragma once
// NoTimeToWasteChallenge: allows fewer than "goal" patients to turn back at
// the door while they still have a heart; the bar shows the allowance left
// and turns red below 0.3 of it. Reaching the limit fails it; otherwise it is
// won at the shift's end.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class NoTimeToWasteChallenge : public Challenge {
public:
    NoTimeToWasteChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientLeft(Patient* patient, bool leaving) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    float warningFraction() override { return 0.3f; }

    int getLostPatients() const { return lostPatients_; }

private:
    int lostPatients_ = 0;
};

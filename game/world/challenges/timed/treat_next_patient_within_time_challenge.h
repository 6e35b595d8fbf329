#pragma once
// TreatNextPatientWithinTimeChallenge: after the first finished treatment,
// each next one must finish within the goal in seconds on the shift's
// clock; a longer gap fails it (nothing before the first, however long that
// takes). The bar shows the seconds left (red below 0.3 of the goal). Won
// at the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TreatNextPatientWithinTimeChallenge : public Challenge {
public:
    TreatNextPatientWithinTimeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onTreatmentFinished(Patient* patient) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }

private:
    double lastFinish_ = 0;
    bool noneFinished_ = true;
};

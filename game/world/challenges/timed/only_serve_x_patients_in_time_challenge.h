#pragma once
// OnlyServeXPatientsInTimeChallenge: fewer than the goal's number of
// treatments may start within any window of "numTime" seconds (a float, 0
// when missing) on the shift's clock: the goal-th fails it. The bar shows
// how many more may start now.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class OnlyServeXPatientsInTimeChallenge : public Challenge {
public:
    OnlyServeXPatientsInTimeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onTreatmentStarted(Patient* patient) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }

private:
    Kesh::KeshVector<double> starts_;
    float windowSeconds_ = 0;
};

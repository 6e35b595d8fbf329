#pragma once
// BadMannersChallenge: asks for exactly "goal" bad checkouts: patients of the
// type "id" (of any type without one) who pay with "numHearts" hearts or
// fewer. One more than the goal fails it; it is won at the shift's end only
// with exactly the goal, never before.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class BadMannersChallenge : public Challenge {
public:
    BadMannersChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onPatientCheckedOut(Patient* patient) override;
    bool isCompletedAtShiftEnd() override { return progress_ == goal_; }
    bool completesWhenGoalReached() override { return false; }

    int getHeartLimit() const { return heartLimit_; }

private:
    int counted_ = 0;
    int heartLimit_ = 0;
};

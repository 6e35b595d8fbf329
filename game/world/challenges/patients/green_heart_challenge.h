#pragma once
// GreenHeartChallenge: counts the bonus hearts of treatments begun in time;
// it is completed as soon as they reach the goal, "failable" or not.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class GreenHeartChallenge : public Challenge {
public:
    GreenHeartChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onQuickTreatmentBonus(Patient* patient, int hearts) override;
    bool completesWhenGoalReached() override { return true; }
};

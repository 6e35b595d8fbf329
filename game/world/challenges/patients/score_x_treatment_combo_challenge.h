#pragma once
// ScoreXTreatmentComboChallenge: counts the heroine's chains of treatment
// steps that reach "numComboPatients" (2 by default); completed on reaching
// the goal and never at the shift's end. Its bar always shows.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ScoreXTreatmentComboChallenge : public Challenge {
public:
    ScoreXTreatmentComboChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onTreatmentCombo(int chain) override;
    bool isCompletedAtShiftEnd() override { return false; }
    bool completesWhenGoalReached() override { return true; }
    bool showsBar() override { return true; }
    bool showsProgressEffect() override { return true; }

    int getMinimumChain() const { return minimumChain_; }

private:
    int minimumChain_ = 2;
};

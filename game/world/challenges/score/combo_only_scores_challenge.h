#pragma once
// ComboOnlyScoresChallenge: a rule of the shift rather than a goal: a
// checkout run scores only when at least "minPatientInCombo" (4 by default)
// patients wait at the desk as the heroine begins it (a desk without a queue
// has none). Won at the shift's end; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ComboOnlyScoresChallenge : public Challenge {
public:
    ComboOnlyScoresChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    bool allowsCheckoutScore(CheckoutDesk* desk) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }

    int getComboMinimum() const { return comboMinimum_; }

private:
    int comboMinimum_ = 4;
};

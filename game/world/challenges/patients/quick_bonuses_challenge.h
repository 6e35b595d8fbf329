#pragma once
// QuickBonusesChallenge: counts the quick bonuses patients get, one for each
// bonus whatever its hearts: a treatment begun in time, a quick assignment, a
// gesture dialog ended in time.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class QuickBonusesChallenge : public Challenge {
public:
    QuickBonusesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onQuickTreatmentBonus(Patient* patient, int hearts) override;
    void onQuickAssignBonus(Patient* patient, int hearts) override;
    void onQuickGestureBonus(Patient* patient, int hearts) override;
};

#pragma once
// PerfectionChallenge: fails when a patient pays or leaves with fewer hearts
// than the goal. Won at the shift's end unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class PerfectionChallenge : public Challenge {
public:
    PerfectionChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientCheckedOut(Patient* patient) override;
    void onPatientLeft(Patient* patient, bool leaving) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};

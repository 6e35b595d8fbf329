#pragma once
// PatientLeaveWithXHeartsChallenge: fails when a patient leaves with fewer
// hearts than the goal, whether served or not. Won at the shift's end unless
// it failed.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class PatientLeaveWithXHeartsChallenge : public Challenge {
public:
    PatientLeaveWithXHeartsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientLeft(Patient* patient, bool leaving) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsProgressEffect() override { return false; }
};

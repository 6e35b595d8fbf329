#pragma once
// DontServeSamePatientChallenge: fails when the heroine begins a treatment
// step on the same patient as the step before. The last patient is watched,
// not held: once it is gone, a newcomer (even one at its old address) is
// somebody else. Won at the shift's end unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/patients/last_patient.h"
#include "script/object_factory.h"

class DontServeSamePatientChallenge : public Challenge {
public:
    DontServeSamePatientChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onTreatmentStarted(Patient* patient) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }

private:
    LastPatient lastPatient_;
};

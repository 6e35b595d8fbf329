#pragma once
// DoNotScoreGoldenHeartOnPatientTypeChallenge: fails when a patient of the
// type "id" (of any type without one) pays with the goal's hearts or more.
// Won at the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DoNotScoreGoldenHeartOnPatientTypeChallenge : public Challenge {
public:
    DoNotScoreGoldenHeartOnPatientTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientCheckedOut(Patient* patient) override;
    bool isCompletedAtShiftEnd() override { return true; }
};

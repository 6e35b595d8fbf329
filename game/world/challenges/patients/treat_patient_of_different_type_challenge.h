#pragma once
// TreatPatientOfDifferentTypeChallenge: fails when the heroine begins a
// treatment step on a patient of the same type ("traits") as the one before;
// the setup's "id" is the type the first one must not have. It never counts,
// so it is won at the shift's end only with a goal of 0 or less.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TreatPatientOfDifferentTypeChallenge : public Challenge {
public:
    TreatPatientOfDifferentTypeChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onTreatmentStarted(Patient* patient) override;
};

#pragma once
// EntertainXPatientsChallenge: counts entertained patients, once for each
// entry of "ids" that is empty or names the patient's type (so an empty list
// counts nothing). Completed on reaching the goal, never at the shift's end.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EntertainXPatientsChallenge : public Challenge {
public:
    EntertainXPatientsChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onPatientEntertained(Patient* patient) override;
    bool isCompletedAtShiftEnd() override { return false; }
    bool completesWhenGoalReached() override { return true; }

    const Kesh::KeshVector<Kesh::utf8string>& getIds() const { return ids_; }

private:
    Kesh::KeshVector<Kesh::utf8string> ids_;
};

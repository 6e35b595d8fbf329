#pragma once
// ManagementIssuesChallenge: each time a patient is sent to a station, counts
// the stations named in "ids" that are full (incoming and present patients
// reach their places; a name given twice counts twice, one that names no
// station nothing) and fails when more than the goal are. Won at the shift's
// end unless it failed; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ManagementIssuesChallenge : public Challenge {
public:
    ManagementIssuesChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onPatientAssigned(Station* station) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }

    const Kesh::KeshVector<Kesh::utf8string>& getIds() const { return ids_; }

private:
    Kesh::KeshVector<Kesh::utf8string> ids_;
};

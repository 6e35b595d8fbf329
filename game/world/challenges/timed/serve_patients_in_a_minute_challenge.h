#pragma once
// ServePatientsInAMinuteChallenge: the treatment steps done within the last
// minute of the challenge's clock count; reaching the goal completes it
// (unless "failable"). Steps older than a minute drop out (none during the
// shift's first minute), and the bar falls with them.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class ServePatientsInAMinuteChallenge : public Challenge {
public:
    static constexpr double kMinute = 60000.0;

    ServePatientsInAMinuteChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onTreatmentStepDone(Patient* patient, const Kesh::utf8string& station) override;
    void update(int dt) override;
    void recalculateProgress() override;

private:
    Kesh::KeshVector<double> steps_;
};

#pragma once
// SpendXTimeOnTreatmentChallenge: the time the heroine spends on the
// treatment steps named in "ids" (an empty name stands for every step; an
// empty list tracks nothing) adds up, once for every patient under such a
// step at the same time; reaching the goal in seconds fails it. The bar
// shows the seconds left (red below 0.3 of the goal). Patients that are
// gone or on their way out stop counting. Won at the shift's end unless it
// failed.

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/timed/watched_patients.h"
#include "script/object_factory.h"

class SpendXTimeOnTreatmentChallenge : public Challenge {
public:
    SpendXTimeOnTreatmentChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void setup(const Kesh::LuaVar& table) override;
    void onTreatmentStarted(Patient* patient) override;
    void onTreatmentFinished(Patient* patient) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }

    const Kesh::KeshVector<Kesh::utf8string>& getIds() const { return ids_; }
    double getTimeSpent() const { return timeSpent_; }

private:
    // Whether an entry of "ids" names the patient's current step.
    bool tracks(const Patient* patient) const;

    struct None {};
    Kesh::KeshVector<Kesh::utf8string> ids_;
    WatchedPatients<None> treated_;
    double timeSpent_ = 0;
};

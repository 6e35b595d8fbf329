#pragma once
// EventChallenge: the challenge of a shift driven by its level's event,
// whose script sets the goal and the policy through the manager's
// "setupEventChallenge" (goal, progress effect, failable, completed at the
// shift's end). Until then it has its setup's goal, no progress effect and
// is not won at the shift's end. The script then reports the share of the
// goal it has reached ("onEventProgress": progress = goal x share, a whole
// number, only while the level can be played), and completes or fails the
// challenge outright ("onEventCompleted", "onEventFailed"). Setup:
// "drainEffectFraction", the share of the goal below which the bar warns
// (0: never; taken when a number).

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class EventChallenge : public Challenge {
public:
    EventChallenge();
    static void registerLuaClass(Kesh::LuaState* state);
    void setup(const Kesh::LuaVar& table) override;

    void setupEventChallenge(int goal, bool showsProgressEffect, bool failable, bool completedAtShiftEnd) override;
    void onEventProgress(float fraction) override;
    void onEventCompleted() override { complete(); }
    void onEventFailed() override { fail(); }
    bool isCompletedAtShiftEnd() override { return completedAtShiftEnd_; }
    bool showsProgressEffect() override { return progressEffect_; }
    float warningFraction() override { return warningFraction_; }

private:
    bool progressEffect_ = false;
    bool completedAtShiftEnd_ = false;
    float warningFraction_ = 0;
};

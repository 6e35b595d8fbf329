#pragma once
// CheckoutRushChallenge: no patient may wait at the checkout for the goal
// in seconds on the shift's clock: reaching it fails the challenge. A
// patient's wait begins when it starts waiting there (again: anew) and ends
// when it pays, or when it is gone or on its way out unpaid. The bar shows
// the seconds left to the longest waiting one (red below 0.3 of the goal).
// Won at the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "game/world/challenges/timed/watched_patients.h"
#include "script/object_factory.h"

class CheckoutRushChallenge : public Challenge {
public:
    CheckoutRushChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onPatientWaitingAtCheckout(Patient* patient) override;
    void onPatientCheckedOut(Patient* patient) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }

    int getWaitingCount() const { return waiting_.size(); }

private:
    // Each waiting patient with the time its wait began.
    WatchedPatients<double> waiting_;
};

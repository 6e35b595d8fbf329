#pragma once
// TravelLessThanXDistanceChallenge: the heroine may walk less than the goal
// in whole metres (by the Lua global "pixelsPerMeter"): the bar shows the
// metres left (red below 0.3 of the goal), and none left fails it. Won at
// the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class TravelLessThanXDistanceChallenge : public Challenge {
public:
    TravelLessThanXDistanceChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void onHeroWalked(float distance) override;
    void update(int dt) override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    bool showsProgressEffect() override { return false; }
    float warningFraction() override { return 0.3f; }

private:
    double walked_ = 0;
};

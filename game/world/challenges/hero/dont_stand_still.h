#pragma once
// DontStandStill: the heroine may stand still for less than the goal in
// seconds of the challenge's clock (counted from the shift's start): the
// bar counts down the whole seconds left, with its progress effect (at a
// quarter of the volume) each second, and rises back to the goal when she
// walks; none left fails it, and a challenge shift ends 0.1 s later. Won at
// the shift's end unless it failed.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class DontStandStill : public Challenge {
public:
    DontStandStill();
    static void registerLuaClass(Kesh::LuaState* state);

    void update(int dt) override;
    void recalculateProgress() override;
    bool isCompletedAtShiftEnd() override { return true; }
    bool completesWhenGoalReached() override { return false; }
    float progressSoundVolume() override { return 0.25f; }
    int failDelay() override { return 100; }

private:
    double lastWalk_ = 0;
};

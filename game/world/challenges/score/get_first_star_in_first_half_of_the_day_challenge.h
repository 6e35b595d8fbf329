#pragma once
// GetFirstStarInFirstHalfOfTheDayChallenge: completed when the score reaches
// the first star within the first half of the shift, failed once the shift is
// past its half (at once for a shift without a length). It always counts as
// failable, so no goal completes it; shows no bar.

#include "game/world/challenges/challenge.h"
#include "script/object_factory.h"

class GetFirstStarInFirstHalfOfTheDayChallenge : public Challenge {
public:
    GetFirstStarInFirstHalfOfTheDayChallenge();
    static void registerLuaClass(Kesh::LuaState* state);

    void update(int dt) override;
    bool completesWhenGoalReached() override { return false; }
    bool isFailable() override { return true; }
    bool showsBar() override { return false; }
    bool showsProgressEffect() override { return false; }
};

// The profile's progress as the scenes use it so far: unlocking shifts
// (clamped, never backwards) and the path of an animation list.

#include <gtest/gtest.h>

#include "game/progress/player.h"

namespace {

TEST(PlayerTest, UnlockingMovesOnlyForwardWithinTheEpisodesAndShifts) {
    struct Case {
        int episode, shift;
        bool changed;
        int unlockedEpisode, unlockedShift;
    };
    // Applied one after the other to one profile (a new one is at 1, 1).
    const Case cases[] = {
        {1, 1, false, 1, 1}, {1, 4, true, 1, 4},  {1, 2, false, 1, 4},  {2, 1, true, 2, 1},
        {0, -5, false, 2, 1}, {9, 40, true, 7, 16}, {7, 16, false, 7, 16},
    };
    Player player(Kesh::utf8string("Ada"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        EXPECT_EQ(player.unlockShift(c.episode, c.shift), c.changed);
        EXPECT_EQ(player.getShiftQueue().unlockedEpisode, c.unlockedEpisode);
        EXPECT_EQ(player.getShiftQueue().unlockedShift, c.unlockedShift);
    }
}

TEST(PlayerTest, AnAnimationListIsNamedAfterItsName) {
    EXPECT_EQ(animationScriptPath("intro").bytes(), "script/animations/intro.lua");
    EXPECT_EQ(animationScriptPath(Kesh::utf8string()).bytes(), "script/animations/roaming.lua");
}

}  // namespace

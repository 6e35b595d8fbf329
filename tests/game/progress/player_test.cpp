// The profile's progress as the scenes and the shift level use it:
// unlocking shifts (clamped, never backwards, past challenge days), the
// next shift, the current shift's record and the path of an animation list.

#include <gtest/gtest.h>

#include "game/progress/player.h"

namespace {

TEST(PlayerTest, UnlockingMovesOnlyForwardWithinTheEpisodesAndShifts) {
    struct Case {
        int episode, shift;
        bool changed;
        int unlockedEpisode, unlockedShift;
    };
    // Applied one after the other to one profile (a new one is at 1, 1). A
    // challenge day is passed over to the story day after it (episode 1 has
    // them at 3, 6, 9, 12 and 14; the others at 2, 5, 8, 11 and 14).
    const Case cases[] = {
        {1, 1, false, 1, 1},  {1, 3, true, 1, 4},   {1, 4, false, 1, 4},    {1, 6, true, 1, 7},
        {1, 2, false, 1, 7},  {2, 1, true, 2, 1},   {2, 2, true, 2, 3},     {2, 13, true, 2, 13},
        {2, 14, true, 2, 15}, {3, 1, true, 3, 1},   {0, -5, false, 3, 1},   {9, 40, true, 7, 16},
        {7, 16, false, 7, 16},
    };
    Player player(Kesh::utf8string("Ada"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        EXPECT_EQ(player.unlockShift(c.episode, c.shift), c.changed);
        EXPECT_EQ(player.getShiftQueue().unlockedEpisode, c.unlockedEpisode);
        EXPECT_EQ(player.getShiftQueue().unlockedShift, c.unlockedShift);
    }
}

TEST(PlayerTest, TheShiftAfterIsUnlockedAndAdvancedToAcrossEpisodes) {
    struct Case {
        int episode, shift;
        int nextEpisode, nextShift;  // where advancing leads
        int unlockedEpisode, unlockedShift;
    };
    // Advancing plays a challenge day in its turn; unlocking passes over it.
    const Case cases[] = {
        {1, 2, 1, 3, 1, 4},
        {2, 1, 2, 2, 2, 3},
        {2, 15, 3, 1, 3, 1},
        {6, 15, 6, 15, 7, 1},  // advancing stays; unlocking reaches the end
        {0, 9, 1, 1, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        Player player(Kesh::utf8string("Ada"));
        ShiftQueue& queue = player.getShiftQueue();
        queue.episodeId = c.episode;
        queue.shiftId = c.shift;
        player.advanceShift();
        EXPECT_EQ(queue.episodeId, c.nextEpisode);
        EXPECT_EQ(queue.shiftId, c.nextShift);
        const bool moved = c.nextEpisode != c.episode || c.nextShift != c.shift;
        EXPECT_EQ(player.isShiftUnlocked(c.nextEpisode, c.nextShift), moved) << "unlocked when it moved";
        Player other(Kesh::utf8string("Bo"));
        EXPECT_TRUE(other.unlockNextShift(c.episode, c.shift));
        EXPECT_EQ(other.getUnlockedEpisode(), c.unlockedEpisode);
        EXPECT_EQ(other.getUnlockedShift(), c.unlockedShift);
        EXPECT_FALSE(other.unlockNextShift(c.episode, c.shift)) << "unlocked already";
    }
}

TEST(PlayerTest, TheCurrentShiftsRecordExistsOnlyInTheCalendar) {
    Player player(Kesh::utf8string("Ada"));
    ShiftQueue& queue = player.getShiftQueue();
    queue.episodeId = 2;
    queue.shiftId = 5;
    ShiftRecordValues values;
    ASSERT_TRUE(player.readShiftRecord(values));
    EXPECT_EQ(values.highScore, -1);
    player.writeShiftRecord(ShiftRecordValues{true, 420, 3});
    EXPECT_EQ(player.getShiftStatistics(2, 5).highScore, 420);
    EXPECT_TRUE(player.getShiftStatistics(2, 5).challengeCompleted);
    EXPECT_EQ(player.getShiftStatistics(2, 5).timesPlayed, 3);
    EXPECT_EQ(player.getChallengeNumber(), 2);
    EXPECT_EQ(player.getStoryNumberOf(3, 15), 10);
    for (auto [episode, shift] : {std::pair{7, 1}, std::pair{2, 16}, std::pair{0, 3}}) {
        queue.episodeId = episode;
        queue.shiftId = shift;
        EXPECT_FALSE(player.readShiftRecord(values)) << episode << ", " << shift;
        player.writeShiftRecord(ShiftRecordValues{true, 1, 1});
    }
    EXPECT_EQ(player.getShiftStatistics(6, 15).highScore, -1) << "nothing written outside";
}

TEST(PlayerTest, AnAnimationListIsNamedAfterItsName) {
    EXPECT_EQ(animationScriptPath("intro").bytes(), "script/animations/intro.lua");
    EXPECT_EQ(animationScriptPath(Kesh::utf8string()).bytes(), "script/animations/roaming.lua");
}

}  // namespace

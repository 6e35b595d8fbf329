// The calendar of an episode's shifts: where the challenge shifts fall in
// episode 1 and in the later episodes, their numbers, and shifts outside
// the calendar.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/shift_calendar.h"

namespace {

// The shifts 1..15 of the episode whose challenge number is not 0.
std::vector<int> challengeShifts(int episode) {
    std::vector<int> shifts;
    for (int shift = 1; shift <= ShiftCalendar::kShifts; ++shift)
        if (ShiftCalendar::isChallenge(episode, shift)) shifts.push_back(shift);
    return shifts;
}

TEST(ShiftCalendarTest, EpisodeOneHasItsOwnChallengeShiftsAndTheOthersShareOneLayout) {
    EXPECT_EQ(challengeShifts(1), (std::vector<int>{3, 6, 9, 12, 14}));
    for (int episode = 2; episode <= 6; ++episode) {
        SCOPED_TRACE(episode);
        EXPECT_EQ(challengeShifts(episode), (std::vector<int>{2, 5, 8, 11, 14}));
    }
}

TEST(ShiftCalendarTest, EveryShiftIsEitherAStoryOrAChallengeNumberedInOrder) {
    for (int episode = 1; episode <= 6; ++episode) {
        int story = 0, challenge = 0;
        for (int shift = 1; shift <= ShiftCalendar::kShifts; ++shift) {
            SCOPED_TRACE(std::to_string(episode) + ", " + std::to_string(shift));
            const int s = ShiftCalendar::storyNumberByShift(episode, shift);
            const int c = ShiftCalendar::challengeNumberByShift(episode, shift);
            // Each shift must carry exactly one positive number; comparing the two bools with !=
            // acts as an exclusive or.
            EXPECT_TRUE((s > 0) != (c > 0));
            if (s > 0) {
                // Both counts rise by one in shift order, so the nth story shift of the episode
                // carries n.
                EXPECT_EQ(s, ++story);
            }
            if (c > 0) {
                EXPECT_EQ(c, ++challenge);
            }
        }
        EXPECT_EQ(story, ShiftCalendar::kStoryShifts);
        // shiftByStoryNumber must invert storyNumberByShift for every story number from 1 to
        // kStoryShifts.
        for (int n = 1; n <= ShiftCalendar::kStoryShifts; ++n)
            EXPECT_EQ(ShiftCalendar::storyNumberByShift(episode, ShiftCalendar::shiftByStoryNumber(episode, n)), n)
                << "story " << n;
        EXPECT_EQ(challenge, ShiftCalendar::kChallengeShifts);
    }
}

TEST(ShiftCalendarTest, SingleShiftsAndShiftsOutsideTheCalendar) {
    struct Case {
        int episode, shift, story, challenge;
    };
    // Shift 15 is story 10 in every episode; shifts 0, 16 and -1 have neither number, while
    // episode 7 still follows the later episodes' layout, so {7, 2} is challenge 1.
    const Case cases[] = {
        {1, 1, 1, 0},  {1, 3, 0, 1},  {1, 14, 0, 5}, {1, 15, 10, 0}, {4, 2, 0, 1},  {4, 3, 2, 0},
        {6, 14, 0, 5}, {6, 15, 10, 0}, {1, 0, 0, 0},  {1, 16, 0, 0},  {3, -1, 0, 0}, {7, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        EXPECT_EQ(ShiftCalendar::storyNumberByShift(c.episode, c.shift), c.story);
        EXPECT_EQ(ShiftCalendar::challengeNumberByShift(c.episode, c.shift), c.challenge);
    }
    EXPECT_EQ(ShiftCalendar::shiftByStoryNumber(1, 3), 4);
    EXPECT_EQ(ShiftCalendar::shiftByStoryNumber(2, 2), 3);
    // Story numbers outside 1..10 map to shift 0.
    for (int story : {0, 11, -1}) EXPECT_EQ(ShiftCalendar::shiftByStoryNumber(1, story), 0) << story;
}

}  // namespace

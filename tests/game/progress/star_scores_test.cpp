// Which scores a day's stars take when its entry of starScores has none
// to use: the nearest day's of its episode (an earlier one before a later
// one as near), else of the nearest episode, else 10, 20 and 30; never 0
// for every star, which would give three stars for nothing (but in a game
// of its own that has no star scores at all).

#include <gtest/gtest.h>

#include <string>

#include "application/lua_test_classes.h"
#include "game/progress/player.h"
#include "script/lua_state.h"

namespace {

class StarScoresTest : public KeshTest::LuaAppFixture {
protected:
    // The three scores and the mistakes said, as one line.
    std::string taken(int episode, int shift) {
        const StarScoreCheck check = checkStarScores(episode, shift);
        std::string text = std::to_string(check.scores[0]) + " " + std::to_string(check.scores[1]) + " " +
                           std::to_string(check.scores[2]);
        for (const Kesh::utf8string& mistake : check.mistakes) text += " | " + mistake.bytes();
        return text;
    }
};

TEST_F(StarScoresTest, ADayWithoutUsableScoresTakesTheNearestDaysOfItsEpisodeOrTheNext) {
    run("starScores = { [1] = { [2] = { target = 20, expert = 40, mega = 60 }, [3] = { target = 0/0, mega = 'x' },"
        "                       [4] = 5, [6] = { target = 30, expert = 60, mega = 90 } },"
        "               [2] = { [5] = { target = 100, expert = 200, mega = 300 } }, [3] = 'broken',"
        "               [4] = { [1] = { mega = 1/0 } } }");
    struct Case {
        int episode, shift;
        const char* taken;
    };
    const Case cases[] = {
        // Its own usable entry.
        {1, 2, "20 40 60"},
        // Day 3 has no usable score: days 2 and 4 are as near, the earlier
        // one is taken.
        {1, 3,
         "20 40 60 | script/star_scores.lua: starScores[1][3] has no score that is a number of 0 or more; its stars "
         "take the 20, 40 and 60 points of starScores[1][2].\n"},
        // Day 4 is no table; day 3 is as unusable, so days 2 and 6 follow.
        {1, 4,
         "20 40 60 | script/star_scores.lua: starScores[1][4] is 5, not a table of the day's star scores; its stars "
         "take the 20, 40 and 60 points of starScores[1][2].\n"},
        {1, 5,
         "30 60 90 | script/star_scores.lua: starScores[1][5] is nil, not a table of the day's star scores; its stars "
         "take the 30, 60 and 90 points of starScores[1][6].\n"},
        // Beyond the episode's last day.
        {1, 12,
         "30 60 90 | script/star_scores.lua: starScores[1][12] is nil, not a table of the day's star scores; its "
         "stars take the 30, 60 and 90 points of starScores[1][6].\n"},
        // An episode without a usable day (or no table) takes the nearest
        // episode's day nearest to its own.
        {3, 1,
         "100 200 300 | script/star_scores.lua: starScores[3][1] is nil, not a table of the day's star scores; its "
         "stars take the 100, 200 and 300 points of starScores[2][5].\n"},
        {4, 1,
         "100 200 300 | script/star_scores.lua: starScores[4][1] has no score that is a number of 0 or more; its "
         "stars take the 100, 200 and 300 points of starScores[2][5].\n"},
        {6, 2,
         "100 200 300 | script/star_scores.lua: starScores[6][2] is nil, not a table of the day's star scores; its "
         "stars take the 100, 200 and 300 points of starScores[2][5].\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        EXPECT_EQ(taken(c.episode, c.shift), c.taken);
        EXPECT_EQ(getStarScore(c.episode, c.shift, 3), checkStarScores(c.episode, c.shift).scores[2]);
    }
}

TEST_F(StarScoresTest, WithoutAnyUsableDayTheStarsTakeTenTwentyAndThirty) {
    run("starScores = { [1] = { [1] = { target = 'x' } } }");
    EXPECT_EQ(taken(1, 1), "10 20 30 | script/star_scores.lua: starScores[1][1] has no score that is a number of 0 or "
                           "more, nor has any other day; its stars take 10, 20 and 30 points.\n");
    run("starScores = {}");
    EXPECT_EQ(taken(2, 3), "10 20 30 | script/star_scores.lua: starScores[2][3] is nil, not a table of the day's "
                           "star scores, nor has any other day; its stars take 10, 20 and 30 points.\n");
    run("starScores = 5");
    EXPECT_EQ(taken(1, 1), "10 20 30 | script/star_scores.lua: starScores is 5, not a table of the days' star scores; "
                           "every day's stars take 10, 20 and 30 points.\n");
    // When star_scores.lua failed, its error said so, with this note.
    EXPECT_EQ(starScoresMissingNote().bytes(), "every day's stars take 10, 20 and 30 points");
    // A game of its own without the file and without star scores has no
    // stars to earn.
    run("starScores = nil");
    EXPECT_EQ(taken(1, 1), "0 0 0");
    state->runFile(kStarScoresFile, true, 1.0f);
    ASSERT_TRUE(state->hasFailed(kStarScoresFile));
    EXPECT_EQ(taken(1, 1), "10 20 30");
}

}  // namespace

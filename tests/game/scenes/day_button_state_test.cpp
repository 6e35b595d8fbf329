// The look of a day on the map from the profile: the kinds and their
// images, the icons, which stars a best score earns (a plain challenge also
// needs its challenge, a guest shift does not), the pin, and the tables the
// look reads (star scores cut to multiples of 5, room exceptions).

#include <gtest/gtest.h>

#include <string>

#include "application/lua_test_classes.h"
#include "game/progress/player.h"
#include "game/progress/shift_calendar.h"
#include "game/scenes/day_button_state.h"
#include "support/test_support.h"

namespace {

TEST(DayButtonStateTest, TheRecordDecidesStarsIconsAndPin) {
    struct Case {
        const char* what;
        DayButtonState::Kind kind;
        int highScore;
        bool challengeCompleted, mouseFound;
        bool stars[3];
        bool pin, challengeIcon, mouseIcon;
    };
    const int scores[3] = {100, 200, 300};
    using K = DayButtonState;
    const Case cases[] = {
        {"never played", K::Story, -1, false, false, {false, false, false}, false, false, false},
        {"a story day below its first score", K::Story, 99, false, false, {false, false, false}, false, false, false},
        {"two stars, challenge and mouse", K::Story, 250, true, true, {true, true, false}, true, true, true},
        {"all three stars", K::Story, 300, false, false, {true, true, true}, true, false, false},
        {"a challenge day without its challenge", K::Challenge, 500, false, false, {false}, true, false, false},
        {"a challenge day with it", K::Challenge, 500, true, true, {true}, true, false, false},
        {"a challenge completed below the score", K::Challenge, 50, true, false, {false}, false, false, false},
        {"a guest day needs only the score", K::Guest, 500, false, false, {true}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShiftStatistics record;
        record.highScore = c.highScore;
        record.challengeCompleted = c.challengeCompleted;
        record.mouseFound = c.mouseFound;
        const DayButtonState look = DayButtonState::from(c.kind, true, record, scores);
        EXPECT_EQ(look.starCount(), c.kind == K::Story ? 3 : 1);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(look.starEarned[k], k < look.starCount() && c.stars[k]) << "star " << k + 1;
        EXPECT_EQ(look.pinVisible, c.pin);
        EXPECT_EQ(look.challengeIcon, c.challengeIcon);
        EXPECT_EQ(look.mouseIcon, c.mouseIcon);
    }
}

TEST(DayButtonStateTest, EachKindHasItsImagesUnlockedAndLocked) {
    struct Case {
        DayButtonState::Kind kind;
        const char *unlocked, *locked, *star, *glow;
    };
    const Case cases[] = {
        {DayButtonState::Story, "day:map_scene", "day-locked:map_scene", "day-star:map_scene", "day-glow:map_scene"},
        {DayButtonState::Challenge, "challenge-day:map_scene", "challenge-day-locked:map_scene",
         "challenge-day-star:map_scene", "challenge-day-glow:map_scene"},
        {DayButtonState::Guest, "ilvara-day:map_scene", "ilvara-day-locked:map_scene", "ilvara-day-star:map_scene",
         "ilvara-day-glow:map_scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        EXPECT_STREQ(DayButtonState::imageKey(c.kind, true), c.unlocked);
        EXPECT_STREQ(DayButtonState::imageKey(c.kind, false), c.locked);
        EXPECT_STREQ(DayButtonState::starImageKey(c.kind), c.star);
        EXPECT_STREQ(DayButtonState::glowImageKey(c.kind), c.glow);
    }
}

class DayLookTablesTest : public KeshTest::LuaAppFixture {};

TEST_F(DayLookTablesTest, StarScoresAreCutToMultiplesOfFiveAndUnusableOnesFollowTheFirstUsable) {
    // A string of digits reads as its number. A score that is no number of
    // 0 or more, or below the star before it, takes its star's number times
    // the first usable score's share a star (at least the star before);
    // a missing entry, or one without a usable score, takes the nearest
    // day's that has one (tests/game/progress/star_scores_test.cpp).
    run("starScores = { [1] = { [4] = { target = 1234, expert = 9.9, mega = -7 },"
        "                       [5] = { target = '40', expert = {}, mega = 0/0 },"
        "                       [7] = { target = 'many', expert = 20, mega = 1/0 },"
        "                       [8] = { expert = 'x' }, [9] = { target = 10, expert = 20, mega = 30 } },"
        "  [2] = 'broken' }");
    struct Case {
        int episode, shift, star, score;
    };
    const Case cases[] = {
        {1, 4, 1, 1230}, {1, 4, 2, 2465}, {1, 4, 3, 3700}, {1, 4, 4, 0}, {1, 4, 0, 0}, {1, 5, 1, 40},
        {1, 5, 2, 80},   {1, 5, 3, 120},  {1, 7, 1, 10},   {1, 7, 2, 20}, {1, 7, 3, 30}, {1, 8, 3, 30},
        {1, 6, 1, 40},   {2, 1, 1, 1230}, {3, 1, 1, 1230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift) + ", star " + std::to_string(c.star));
        EXPECT_EQ(getStarScore(c.episode, c.shift, c.star), c.score);
    }
    // Each mistake is said with the file, the key and the score taken.
    auto said = [](int episode, int shift) {
        std::string text;
        for (const Kesh::utf8string& mistake : checkStarScores(episode, shift).mistakes) text += mistake.bytes();
        return text;
    };
    EXPECT_EQ(said(1, 4),
              "script/star_scores.lua: starScores[1][4].expert is 9.9, below star 1's 1234; star 2 takes 2465 points.\n"
              "script/star_scores.lua: starScores[1][4].mega is -7, not a number of 0 or more; star 3 takes 3700 "
              "points.\n");
    EXPECT_EQ(said(1, 7),
              "script/star_scores.lua: starScores[1][7].target is the string \"many\", not a number of 0 or more; "
              "star 1 takes 10 points.\n"
              "script/star_scores.lua: starScores[1][7].mega is inf, not a number of 0 or more; star 3 takes 30 "
              "points.\n");
    EXPECT_EQ(said(1, 6),
              "script/star_scores.lua: starScores[1][6] is nil, not a table of the day's star scores; its stars take "
              "the 40, 80 and 120 points of starScores[1][5].\n");
    EXPECT_EQ(said(1, 9), "");
    run("starScores = nil");
    EXPECT_EQ(getStarScore(1, 4, 1), 0) << "a game without star scores";
}

TEST_F(DayLookTablesTest, ARoomExceptionMakesAChallengeShiftAGuestShift) {
    run("roomNamesExeptions = { 'junk', { episodeId = 2, shiftId = 5, roomName = 'garden' },"
        "  { episodeId = 2, shiftId = 5, roomName = 'second' }, { episodeId = 2, shiftId = 4, roomName = 'lab' },"
        "  { episodeId = '3', shiftId = 2, roomName = 'text ids do not match' } }");
    EXPECT_EQ(Player::getRoomNameException(2, 5).bytes(), "garden");
    EXPECT_EQ(Player::getRoomNameException(3, 2).bytes(), "");
    struct Case {
        int episode, shift;
        DayButtonState::Kind kind;
        bool plain;
    };
    const Case cases[] = {
        {2, 5, DayButtonState::Guest, false},
        {2, 8, DayButtonState::Challenge, true},
        {2, 4, DayButtonState::Story, false},  // an exception on a story shift changes nothing
        {3, 2, DayButtonState::Challenge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.episode) + ", " + std::to_string(c.shift));
        EXPECT_EQ(DayButtonState::kindOf(c.episode, c.shift), c.kind);
        EXPECT_EQ(ShiftCalendar::isPlainChallenge(c.episode, c.shift), c.plain);
    }
}

TEST_F(DayLookTablesTest, TheProfileGivesTheUnlockAndTheRecord) {
    run("starScores = { [1] = { [2] = { target = 100, expert = 200, mega = 300 } } }");
    Player player(Kesh::utf8string("Ada"));
    player.unlockShift(1, 2);
    player.getShiftStatistics(1, 2).highScore = 210;
    const DayButtonState second = DayButtonState::of(player, 1, 2);
    EXPECT_TRUE(second.unlocked);
    EXPECT_EQ(second.kind, DayButtonState::Story);
    EXPECT_TRUE(second.starEarned[0] && second.starEarned[1] && !second.starEarned[2]);
    EXPECT_FALSE(DayButtonState::of(player, 1, 3).unlocked);
    // The challenge day 3 opens with the story day after it.
    player.unlockShift(1, 3);
    EXPECT_TRUE(DayButtonState::of(player, 1, 3).unlocked);
    EXPECT_TRUE(DayButtonState::of(player, 1, 4).unlocked);
    EXPECT_FALSE(DayButtonState::of(player, 1, 5).unlocked);
    EXPECT_FALSE(DayButtonState::of(player, 2, 1).unlocked);
}

// The game's own star scores, which the application script runs before any
// room: on the map the ward's first day (episode 2's first) earns the
// stars its shift gives (100, 120 and 135 points), not every star for any
// score.
TEST_F(DayLookTablesTest, TheGamesStarScoresGiveTheWardsDaysTheStarsTheProfileEarned) {
    run(KeshTest::readFile(KeshTest::sourceDir() + "/data/script/star_scores.lua"));
    Player player(Kesh::utf8string("Ada"));
    player.unlockShift(6, 4);
    struct Case {
        int highScore;
        bool stars[3];
    };
    const Case cases[] = {
        {-1, {false, false, false}}, {99, {false, false, false}}, {100, {true, false, false}},
        {125, {true, true, false}},  {135, {true, true, true}},
    };
    const std::pair<int, int> days[] = {{2, 1}};
    for (const auto& [episode, shift] : days) {
        {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "episode " << episode << ", day " << shift << ", " << c.highScore);
                player.getShiftStatistics(episode, shift).highScore = c.highScore;
                const DayButtonState look = DayButtonState::of(player, episode, shift);
                for (int k = 0; k < 3; ++k) EXPECT_EQ(look.starEarned[k], c.stars[k]) << "star " << k + 1;
                EXPECT_EQ(look.pinVisible, c.stars[0]);
            }
        }
    }
}

}  // namespace

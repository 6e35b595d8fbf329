// Each kind of day of episode 1 played to its end on the project's data as
// it is through --input, from the saved profile of a player who has just
// reached that day with 200 coins in her wallet: the overlay's PLAY, then
// Return twice (the day's level start, which opens by itself on the map,
// and into the shift); the day played, its result continued, and the map
// afterwards. Frames are 100 ms, counted from the shift's first frame.
//
// Day 1, a story day, won with three stars: its first four patients (a
// cold, a sprain, a fall and a cold) are treated and checked out at the
// desk: 39 points. After the result, what day 2 brings is told (its OK),
// and the level start of day 2, which the map opens by itself, is closed.
// Day 7, a story
// day of four patients (the first with a stiff back, massaged in the
// gesture dialog), won with three stars as well, and day 5, whose mouse is
// caught besides (its record keeps the mouse).
// Day 3, a challenge day ("EARN THE STAR"), won: a cold and a sprain treated
// and paid earn its only star; the challenge's token comes with it, and no
// coins (a challenge day pays in tokens).
// Day 6, a challenge day ("ALWAYS A NEW PATIENT"), lost on its challenge:
// the fall is treated twice in a row; the result's CONTINUE leads to the map
// with nothing won, and the story goes on as before (challenge days never
// block it).
// Day 8, the story day with a pair of glasses lost on the floor: a third of
// the way into the shift an arrow points at them; pointed at, they light up
// under the magnifying glass, and a click finds them ("GLASSES FOUND!"), which
// the profile's statistics keep; two patients paid earn the first star.
//
// Afterwards the profile keeps the day's record (its best score, its stars
// and whether its challenge was completed: every story day has one, two
// stars on day 1, every patient keeping three hearts on day 7, quick
// bonuses on day 8, each met with its token), the wallet and the furthest day
// open; the map draws the day's stars under it, the next story day open and
// the one after it still locked.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace DayKinds {

using KeshE2E::clickAt;
using namespace KeshE2E::EpisodeOne;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// From that profile, in frames of 50 ms: the overlay's PLAY, Return for
// the level start and Return into the shift, whose first frame is
// kDaysFirstFrame.
const std::string kIntoTheDay = "frame 376 click 512 175\nframe 520 key return\nframe 540 key return\n";
constexpr int kDaysFirstFrame = 600;

struct DayKind {
    const char* name;
    int day;
    std::string input;  // the shift's input, the result's continue included
    int frames;         // the map shows by then
    // The day's record afterwards: its best score, its stars, whether its
    // challenge was completed and whether its mouse was found.
    int score, stars;
    bool challengeCompleted, mouseFound;
    // The wallet's coins and challenge tokens afterwards.
    int coins, tokens;
    // The furthest day open afterwards, and the next story day after the
    // day played (the one after that stays locked).
    int unlockedShift, nextStoryDay, lockedDay;
};

void PrintTo(const DayKind& kind, std::ostream* os) { *os << kind.name; }

// Plays the day, keeping the pictures of the shots' frames; its observer
// reads the watch's values (in frames counted from the shift's first) and
// the scene shown with its dialogs ("shown") in its last frame.
KeshE2E::GameRun playTheDay(const KeshTest::TempDir& dir, const DayKind& kind, std::vector<int> shots = {},
                            KeshE2E::Watch watch = {}) {
    // Past day 2 the player has had the cream game explained.
    KeshE2E::writeSavedProfile(dir, KeshE2E::EpisodeOne::reachedDay(kind.day),
                               kind.day > 2 ? "hasSeenMinigamesTutorial = { Ointment = true }" : "");
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kind.frames;
    play.input = kind.input;
    play.shots = std::move(shots);
    watch.frames.push_back(kind.frames);
    watch.values.push_back({"shown", "scene() .. ':' .. dialogs()"});
    watch.offset = KeshE2E::shiftOffset(kDaysFirstFrame, play.stepMs);
    KeshE2E::observe(dir, play, watch);
    return KeshE2E::playAlongTheWayIn(dir, kind.name, play, kIntoTheDay, kDaysFirstFrame);
}

// The stars of a day on the map are drawn under it, 20 pixels below its
// middle.
constexpr Rgb kMapStar{255, 205, 40}, kLockedDay{120, 120, 128};
int starsUnder(const RgbPicture& map, int day) {
    return int((findColour(partOf(map, mapDayX(day) - 45, mapDayY(day) + 20, 90, 30), kMapStar, 12).count + 150) / 300);
}
bool dayLocked(const RgbPicture& map, int day) {
    return KeshTest::near(map.pixel(mapDayX(day), mapDayY(day) + 20), kLockedDay, 4);
}

void expectTheDayKept(const KeshTest::TempDir& dir, const KeshE2E::GameRun& run, const DayKind& kind) {
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
    const KeshSaved::DayRecord record = KeshSaved::dayRecord(profile, 1, kind.day);
    EXPECT_EQ(record.best, kind.score);
    EXPECT_EQ(record.stars, kind.stars);
    EXPECT_EQ(record.challengeDone, kind.challengeCompleted);
    EXPECT_EQ(record.mouseFound, kind.mouseFound);
    EXPECT_EQ(KeshSaved::money(profile), kind.coins);
    if (kind.tokens > 0) {
        EXPECT_EQ(KeshSaved::diamonds(profile), kind.tokens);
    } else {
        EXPECT_FALSE(profile["m"]["challenge_token"].there()) << "no diamonds";
    }
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 100 + kind.unlockedShift);
    if (testing::Test::HasFailure()) ADD_FAILURE() << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));

    EXPECT_EQ(KeshE2E::observed(run).text(kind.frames, "shown"), "map:") << "back on the map";
    const RgbPicture& map = run.picture;
    ASSERT_EQ(map.width, 1024u);
    EXPECT_EQ(starsUnder(map, kind.day), kind.stars) << "the day's stars";
    EXPECT_FALSE(dayLocked(map, kind.nextStoryDay)) << "the next story day open";
    EXPECT_TRUE(dayLocked(map, kind.lockedDay)) << "the day after it still locked";
}

const DayKind kStoryDayWon{"story_day_won", 1,
                           chair(24) + couch(26) + couch(28) + chair(54) + xray(56) + xray(75) + chair(125) +
                               xray(127) + xray(129) + xray(185) + couch(187) + couch(189) + desk(240) + chair(245) +
                               couch(247) + couch(249) + desk(290) + "frame 575 key return\n" +
                               clickAt(600, 512, 592) + clickAt(760, 811, 70),
                           800, 39, 3, true, false, 350, 1, 2, 2, 3};
// Day 5, a story day with a mouse to catch besides its stars (its own
// challenge), won with three stars (dayFivesShift). The mouse is kept in
// the day's record, and the challenge's token comes besides the stars'
// coins.
const DayKind kStoryDayWithAMouseWon{"story_day_with_a_mouse_won", 5, dayFivesShift() + "frame 500 key return\n", 560,
                                     43, 3, true, true, 350, 1, 7, 7, 8};

// Day 7, a story day of four patients, the first with a stiff back, won
// with three stars (daySevensShift). The next day's level start, which
// opens by itself on the map, is closed to see the map.
const DayKind kStoryDayWithAMassageWon{"story_day_with_a_massage_won", 7,
                                       daySevensShift() + "frame 455 key return\n" + clickAt(530, 812, 70), 560, 45,
                                       3, true, false, 350, 1, 8, 8, 10};
const DayKind kChallengeDayWon{"challenge_day_won", 3,
                               chair(24) + couch(26) + couch(28) + desk(90) + chair(120, 1) + xray(122) +
                                   xray(140) + desk(190) + "frame 450 key return\n",
                               540, 18, 1, true, false, 200, 1, 4, 4, 5};
const DayKind kChallengeDayLost{"challenge_day_lost", 6,
                                chair(24) + xray(26) + xray(45) + xray(97) + couch(99) + couch(101) +
                                    clickAt(200, 420, 510),
                                260, 2, 0, false, false, 200, 0, 7, 7, 8};

class DayOfEachKind : public testing::TestWithParam<DayKind> {};

TEST_P(DayOfEachKind, IsPlayedToItsEndAndKeptInTheProfileAndOnTheMap) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = playTheDay(dir, GetParam());
    expectTheDayKept(dir, run, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DayKindsEndToEnd, DayOfEachKind,
                         testing::Values(kStoryDayWon, kStoryDayWithAMouseWon, kStoryDayWithAMassageWon,
                                         kChallengeDayWon, kChallengeDayLost),
                         [](const testing::TestParamInfo<DayKind>& info) { return std::string(info.param.name); });

// The glasses' frame's magenta, the hint arrow's yellow over them and the
// magnifying glass's glass.
constexpr Rgb kGlassesFrame{170, 40, 120}, kArrow{255, 196, 24}, kGlass{200, 235, 250};

TEST(DayKindsEndToEnd, TheLostGlassesAreFoundOnTheEventDayWhichIsWonWithItsFirstStar) {
    constexpr int kBefore = 90, kArrowShown = 150, kPointedAt = 162, kFound = 174, kArrowGone = 190;
    const int middleX = kGlassesX + 24, middleY = kGlassesY + 12;
    const DayKind kind{
        "event_day", 8, dayEightsShift() + "frame 510 key return\n", 600, 31, 1, true, false, 250, 1, 10, 10, 11};
    KeshTest::TempDir dir;
    // The level's node "glasses" on the floor, the hint arrow over them and
    // the texts shown (the floater's among them).
    const KeshE2E::GameRun run =
        playTheDay(dir, kind, {kBefore, kArrowShown, kPointedAt},
                   {.frames = {kBefore, kArrowShown, kFound, kArrowGone},
                    .values = {{"glasses", "shown('glasses')"},
                               {"arrow", "shown('CLINIC_GLASSES_ARROW')"},
                               {"found", "shownTexts():find('GLASSES FOUND!', 1, true) ~= nil"}}});
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto glasses = [&run](int frame) {
        return findColour(partOf(run.shots.at(frame), kGlassesX, kGlassesY, 48, 24), kGlassesFrame, 12).count;
    };
    auto arrow = [&run](int frame) {
        return findColour(partOf(run.shots.at(frame), kGlassesX - 20, kGlassesY - 80, 88, 75), kArrow, 12).count;
    };
    ASSERT_EQ(run.shots.at(kBefore).width, 1024u);
    EXPECT_EQ(seen.text(kBefore, "glasses"), "true") << "on the floor";
    EXPECT_GT(glasses(kBefore), 100) << "where they are pointed at";
    EXPECT_EQ(seen.text(kBefore, "arrow"), "false");
    EXPECT_EQ(seen.text(kArrowShown, "arrow"), "true") << "still lying there a third of the way in";
    EXPECT_GT(arrow(kArrowShown), 300) << "the arrow over them";
    EXPECT_LT(glasses(kPointedAt), glasses(kBefore) / 2) << "lit up";
    EXPECT_GT(findColour(partOf(run.shots.at(kPointedAt), middleX - 30, middleY - 30, 60, 60), kGlass, 8).count, 50)
        << "the magnifying glass on the cursor";
    EXPECT_EQ(seen.text(kFound, "glasses"), "false") << "found";
    EXPECT_EQ(seen.text(kBefore, "found"), "false");
    EXPECT_EQ(seen.text(kFound, "found"), "true") << "\"GLASSES FOUND!\"";
    EXPECT_EQ(seen.text(kArrowGone, "arrow"), "false");

    expectTheDayKept(dir, run, kind);
    EXPECT_TRUE(KeshSaved::savedProfile(dir)["hof"].lists("glasses")) << "the find kept";
}

}  // namespace DayKinds

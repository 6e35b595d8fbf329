// The clinic's challenge days, played on the project's data as it is
// through --input from a saved profile that has day 7 open (day 13 for the
// later days). Frames are 100 ms, counted from the shift's first frame.
//
// Day 3 ("EARN THE STAR", a challenge day has only the first star): the
// first cold goes to the couch and pays alone at the desk, short of the
// star: the drawer's icon is still the day's; the sprain goes to the x-ray
// and pays too, the star is earned and the drawer opens again with the
// check mark.
//
// Days 3 and 12 again, with the star lit only while the shift's closing
// notice shows (the last patients paying then): the score at the end is
// what counts, and the day is won.
//
// Day 6 ("ALWAYS A NEW PATIENT"): the first patient, a fall, goes to
// the x-ray, is treated there, and is sent on to the couch and treated
// again before anybody else: the drawer opens with the lost icon, and the
// shift is over three seconds later, when its result shows.
//
// Days 3 and 6 lost at their end short of their star, the challenge met on
// the way or not: the result names the challenge missed.
//
// Day 9 ("THE TRAY BREAKS"): two waters and the pills go onto the tray of
// three; four seconds in, the tray breaks down to two places: it blinks,
// the pills fall off, the waters stay.
//
// Day 12 ("WALKING TIRES"): sent to the desk and on to the couch, the
// heroine tires on the way: drops of sweat, "SO TIRED!" over her and the
// bar's fill red and blinking; a second after she stops at the couch she
// has rested.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace ChallengeDays {

using KeshTest::findColour;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// The data's colours (tools/gen-resource-data.py): the days' icons' discs
// (day 3's star on red, day 6's two patients on purple).
constexpr Rgb kStarIcon{220, 40, 40}, kPatientsIcon{120, 60, 170};

// The drawer's icon, where it stands while the drawer is open.
long iconPixels(const RgbPicture& picture, Rgb colour) {
    return findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}

// The state read in the watched frames: whether the challenge bar's drawer
// is open and the name of the icon it was last given (empty for the day's
// own picture, then the check mark's or the lost icon's), the result's
// dialog open (levelDone) and, while it shows, its REPLAY (shown only for a
// day lost), its line naming the challenge missed ("CHALLENGE MISSED: ..."
// in place of its title, "" when none shows) and its diamond's frame (1
// lit), the shift's closing notice (shift_close), the score and whether it
// has reached the star.
const std::vector<std::pair<std::string, std::string>> kDayState = {
    {"drawer", "node('challenge_bar').isOpen"},
    {"icon", "node('challenge_bar').iconName"},
    {"dialogs", "dialogs()"},
    {"replay", "shown('replay')"},
    {"missed", "(function() local t = shownTexts() local a, b = string.find(t, 'CHALLENGE MISSED: [^|]*') "
               "return a and string.sub(t, a, b) or '' end)()"},
    KeshE2E::kResultDiamond,
    {"score", "score()"},
    {"stars", "stars()"}};

// A click at a point of the window, the cursor moved there first.
std::string clickAt(int frame, int x, int y) {
    return "frame " + std::to_string(frame) + " mousemove " + std::to_string(x) + " " + std::to_string(y) +
           "\nframe " + std::to_string(frame + 1) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Where they stand on the screen: the first and second chairs, the couch,
// the x-ray and the desk.
constexpr int kChairX = 130, kSecondChairX = 220, kThirdChairX = 310, kChairY = 580, kCouchX = 410, kCouchY = 300,
              kXrayX = 650, kXrayY = 290, kDeskX = 840, kDeskY = 560;

// The saved player has days 1 to 6 behind her and day 7 open; the
// overlay's PLAY, the day (frames of 50 ms) and Return into the shift.
const std::string kSevenDaysOpen = "_unlockedEpisode = 1, _unlockedShift = 7, "
                                   "neverShowHints = { \"CHALLENGE_MAP_START\" }";
std::string intoTheDay(int x, int y) {
    return "frame 376 click 512 175\nframe 392 click " + std::to_string(x) + " " + std::to_string(y) +
           "\nframe 400 key return\n";
}
constexpr int kDaysFirstFrame = 470;

// Has the play's observer read kDayState in the shift's frames given.
void watchTheDay(const KeshTest::TempDir& dir, KeshE2E::Play& play, std::vector<int> frames) {
    KeshE2E::observe(dir, play,
                     {.frames = std::move(frames),
                      .values = kDayState,
                      .offset = KeshE2E::shiftOffset(kDaysFirstFrame, 100)});
}

KeshE2E::GameRun playTheDay(const KeshTest::TempDir& dir, const std::string& name, int dayX, int dayY,
                            KeshE2E::Play play) {
    KeshE2E::writeSavedProfile(dir, kSevenDaysOpen);
    play.stepMs = 100;
    return KeshE2E::playAlongTheWayIn(dir, name, play, intoTheDay(dayX, dayY), kDaysFirstFrame);
}

TEST(ChallengeDaysEndToEnd, DayThreeIsWonByItsStar) {
    constexpr int kOpen = 15, kFirstPaid = 115, kSecondPaid = 215;
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(24, kChairX, kChairY) + clickAt(26, kCouchX, kCouchY) + clickAt(28, kCouchX, kCouchY) +
                 clickAt(90, kDeskX, kDeskY) + clickAt(120, kSecondChairX, kChairY) + clickAt(122, kXrayX, kXrayY) +
                 clickAt(140, kXrayX, kXrayY) + clickAt(190, kDeskX, kDeskY);
    play.shots = {kOpen};
    play.frames = kSecondPaid;
    watchTheDay(dir, play, {kOpen, kFirstPaid, kSecondPaid});
    const KeshE2E::GameRun run = playTheDay(dir, "day3", 512, 280, play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& open = run.shots.at(kOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_EQ(seen.text(kOpen, "drawer"), "true");
    EXPECT_GT(iconPixels(open, kStarIcon), 600) << "the day's icon";

    EXPECT_EQ(seen.text(kFirstPaid, "drawer"), "false") << "one patient paid, short of the star";
    EXPECT_EQ(seen.number(kFirstPaid, "stars"), 0);
    EXPECT_EQ(seen.text(kFirstPaid, "icon"), "") << "the day's own icon";

    EXPECT_EQ(seen.text(kSecondPaid, "drawer"), "true") << "the star earned";
    EXPECT_EQ(seen.number(kSecondPaid, "stars"), 1) << "its one star";
    EXPECT_EQ(seen.text(kSecondPaid, "icon"), "challenge_checkmark:game") << "the challenge met";
}

// The bar's star lit.
constexpr Rgb kStarLit{250, 200, 40};

// A day whose star lit while the shift's closing notice showed: in frame
// lit the notice and the star (in the bar's picture, and in the score); in
// frame shown the result, no REPLAY (a day won), and the saved record has
// the day won, its challenge completed and its diamond.
void expectWonByAStarLitWhileClosing(const KeshTest::TempDir& dir, const KeshE2E::GameRun& run, int day, int lit,
                                     int shown) {
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& closing = run.shots.at(lit);
    ASSERT_EQ(closing.width, 1024u);
    EXPECT_EQ(seen.text(lit, "dialogs"), "shift_close") << "the closing notice shows";
    EXPECT_EQ(seen.number(lit, "stars"), 1);
    EXPECT_TRUE(KeshTest::near(closing.pixel(930, 740), kStarLit)) << "the star lit";
    EXPECT_EQ(seen.text(shown, "dialogs"), "levelDone") << "the result";
    EXPECT_EQ(seen.text(shown, "replay"), "false") << "no REPLAY";
    EXPECT_EQ(seen.text(shown, "missed"), "") << "no challenge missed";
    EXPECT_EQ(seen.text(shown, "diamond"), "1") << "the diamond lit";
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
    const KeshSaved::DayRecord record = KeshSaved::dayRecord(profile, 1, day);
    EXPECT_EQ(record.timesPlayed, 1);
    EXPECT_TRUE(record.challengeDone) << "the challenge completed";
    EXPECT_EQ(KeshSaved::diamonds(profile), 1) << "its diamond earned";
    if (testing::Test::HasFailure()) ADD_FAILURE() << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

TEST(ChallengeDaysEndToEnd, DayThreesStarLitWhileTheShiftClosesWinsTheDay) {
    // The cold and the sprain are seen to and left waiting at the desk,
    // short of the star; the desk is clicked just before the shift closes
    // (at 35 s), so that both pay, and the star lights, while the closing
    // notice shows. The score at the end is the star's: the day is won.
    constexpr int kStarLitWhileClosing = 366, kResultShown = 440;
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(24, kChairX, kChairY) + clickAt(26, kCouchX, kCouchY) + clickAt(28, kCouchX, kCouchY) +
                 clickAt(120, kSecondChairX, kChairY) + clickAt(122, kXrayX, kXrayY) +
                 clickAt(140, kXrayX, kXrayY) + clickAt(334, kDeskX, kDeskY);
    play.shots = {kStarLitWhileClosing};
    play.frames = kResultShown;
    watchTheDay(dir, play, {kStarLitWhileClosing, kResultShown});
    const KeshE2E::GameRun run = playTheDay(dir, "day3late", 512, 280, play);
    expectWonByAStarLitWhileClosing(dir, run, 3, kStarLitWhileClosing, kResultShown);
}

TEST(ChallengeDaysEndToEnd, DaySixIsLostByTreatingOnePatientTwiceInARowAndTheShiftEnds) {
    constexpr int kOpen = 15, kFirstStep = 80, kLostAt = 125, kJustBefore = 140, kOver = 155;
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(24, kChairX, kChairY) + clickAt(26, kXrayX, kXrayY) + clickAt(45, kXrayX, kXrayY) +
                 clickAt(97, kXrayX, kXrayY) + clickAt(99, kCouchX, kCouchY) + clickAt(101, kCouchX, kCouchY);
    play.shots = {kOpen};
    play.frames = kOver;
    watchTheDay(dir, play, {kOpen, kFirstStep, kLostAt, kJustBefore, kOver});
    const KeshE2E::GameRun run = playTheDay(dir, "day6", 212, 430, play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& open = run.shots.at(kOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_EQ(seen.text(kOpen, "drawer"), "true");
    EXPECT_GT(iconPixels(open, kPatientsIcon), 600) << "the day's icon";
    EXPECT_EQ(seen.text(kFirstStep, "icon"), "") << "one step: nothing lost";

    EXPECT_EQ(seen.text(kLostAt, "drawer"), "true");
    EXPECT_EQ(seen.text(kLostAt, "icon"), "challenge_lost:game") << "the lost icon";
    EXPECT_EQ(seen.text(kJustBefore, "dialogs"), "") << "the shift still runs";
    EXPECT_EQ(seen.text(kOver, "dialogs"), "levelDone") << "three seconds on: the result";
    EXPECT_EQ(seen.text(kOver, "replay"), "true") << "the day lost";
    EXPECT_EQ(seen.text(kOver, "missed"), "CHALLENGE MISSED: ALWAYS A NEW PATIENT");
}

// A challenge day lost at its end, short of its star: the result names the
// challenge missed in place of its title, whether the challenge was met on
// the way or not (the unreached star takes it back), and its diamond stays
// grey.
struct ShortDay {
    const char* name;
    int dayX, dayY;  // the day on the map
    std::string input;
    int score;
    const char* missed;
};
void PrintTo(const ShortDay& d, std::ostream* os) { *os << d.name; }

const ShortDay kShortDays[] = {
    // Day 3 ("EARN THE STAR", first star at 15) with nobody seen to.
    {"DayThreeWithNoPoints", 512, 280, "", 0, "CHALLENGE MISSED: EARN THE STAR"},
    // Day 3 with the first cold seen to on the couch and paid: 11 points.
    {"DayThreeWithSomePoints", 512, 280,
     clickAt(24, kChairX, kChairY) + clickAt(26, kCouchX, kCouchY) + clickAt(28, kCouchX, kCouchY) +
         clickAt(90, kDeskX, kDeskY),
     11, "CHALLENGE MISSED: EARN THE STAR"},
    // Day 6 ("ALWAYS A NEW PATIENT") with nobody seen to: the challenge
    // never broken, the star not reached.
    {"DaySixWithNoPoints", 212, 430, "", 0, "CHALLENGE MISSED: ALWAYS A NEW PATIENT"},
};

class ChallengeDayShortOfItsStar : public testing::TestWithParam<ShortDay> {};

TEST_P(ChallengeDayShortOfItsStar, NamesTheChallengeMissed) {
    constexpr int kResult = 420;
    const ShortDay& day = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = day.input;
    play.frames = kResult;
    watchTheDay(dir, play, {kResult});
    const KeshE2E::Observed seen = KeshE2E::observed(playTheDay(dir, day.name, day.dayX, day.dayY, play));
    EXPECT_EQ(seen.text(kResult, "dialogs"), "levelDone") << "the result";
    EXPECT_EQ(seen.number(kResult, "score"), day.score);
    EXPECT_EQ(seen.text(kResult, "replay"), "true") << "the day lost";
    EXPECT_EQ(seen.text(kResult, "missed"), day.missed);
    EXPECT_EQ(seen.text(kResult, "diamond"), "0") << "the diamond grey";
}

INSTANTIATE_TEST_SUITE_P(ChallengeDaysEndToEnd, ChallengeDayShortOfItsStar, testing::ValuesIn(kShortDays),
                         [](const testing::TestParamInfo<ShortDay>& info) { return std::string(info.param.name); });

// The saved player has days 1 to 12 behind her and day 13 open; the tips
// of the game's hints about the tray (full, or holding what nobody needs)
// were read on the way, on day 5.
const std::string kTwelveDaysOpen =
    "_unlockedEpisode = 1, _unlockedShift = 13, "
    "neverShowHints = { \"CHALLENGE_MAP_START\", \"TrayFull\", "
    "\"WrongItemOnTray\" }";

KeshE2E::GameRun playLaterDay(const KeshTest::TempDir& dir, const std::string& name, int dayX, int dayY,
                              KeshE2E::Play play) {
    KeshE2E::writeSavedProfile(dir, kTwelveDaysOpen);
    play.stepMs = 100;
    return KeshE2E::playAlongTheWayIn(dir, name, play, intoTheDay(dayX, dayY), kDaysFirstFrame);
}

// The tray in the bar at the bottom left: its colour, tinted while it
// blinks, the bar's colour beyond its end, and a drop of water on it.
constexpr Rgb kTray{160, 160, 170}, kTrayBlinking{255, 224, 238}, kBar{60, 70, 120}, kWater{40, 130, 230};
// The water and pills dispensers.
constexpr int kWaterX = 852, kPillsX = 922, kDispenserY = 182;

TEST(ChallengeDaysEndToEnd, DayNinesTrayBreaksDownToTwoPlacesAndDropsTheThirdProduct) {
    // Water, water and pills on the tray of three; four seconds in the
    // tray breaks.
    constexpr int kFull = 30, kBroken = 41, kBlink = 42, kBlinkOff = 43, kAfter = 50;
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(5, kWaterX, kDispenserY) + clickAt(10, kWaterX, kDispenserY) +
                 clickAt(15, kPillsX, kDispenserY);
    play.shots = {kFull, kBroken, kBlink, kBlinkOff, kAfter};
    play.frames = kAfter;
    KeshE2E::observe(dir, play,
                     {.frames = {kFull, kBroken, kAfter},
                      .values = {{"tray", "tray()"}, {"full", "trayFull()"}},
                      .offset = KeshE2E::shiftOffset(kDaysFirstFrame, 100)});
    const KeshE2E::GameRun run = playLaterDay(dir, "day9", 662, 430, play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto thirdPlace = [](const RgbPicture& picture) { return KeshTest::partOf(picture, 205, 712, 50, 50); };
    auto water = [](const RgbPicture& picture) {
        return findColour(KeshTest::partOf(picture, 90, 700, 110, 68), kWater, 10).count;
    };

    const RgbPicture& full = run.shots.at(kFull);
    ASSERT_EQ(full.width, 1024u);
    EXPECT_TRUE(KeshTest::near(full.pixel(240, 715), kTray)) << "three places";
    EXPECT_EQ(seen.text(kFull, "tray"), "#water,#water,#pill");
    EXPECT_EQ(seen.text(kFull, "full"), "true");
    EXPECT_EQ(findColour(thirdPlace(full), kBar, 4).count, 0) << "the pills on the third";
    EXPECT_GT(water(full), 400) << "two drops of water";

    const RgbPicture& broken = run.shots.at(kBroken);
    EXPECT_TRUE(KeshTest::near(broken.pixel(240, 715), kBar)) << "two places left";
    EXPECT_EQ(seen.text(kBroken, "tray"), "#water,#water") << "the pills fallen off";
    EXPECT_EQ(seen.text(kBroken, "full"), "true") << "full with two";
    EXPECT_TRUE(KeshTest::near(run.shots.at(kBlink).pixel(95, 715), kTrayBlinking, 6)) << "it blinks";
    EXPECT_TRUE(KeshTest::near(run.shots.at(kBlinkOff).pixel(95, 715), kTray));

    const RgbPicture& after = run.shots.at(kAfter);
    EXPECT_TRUE(KeshTest::near(after.pixel(95, 715), kTray));
    EXPECT_EQ(findColour(thirdPlace(after), kBar, 4).count, 50 * 50) << "the pills are gone";
    EXPECT_GT(water(after), 400) << "the water stays";
    EXPECT_EQ(seen.text(kAfter, "tray"), "#water,#water");
}

// The heroine's drops of sweat, and the challenge bar's fill: green, or red
// while she is tired.
constexpr Rgb kSweat{40, 120, 250}, kFill{80, 210, 90}, kFillRed{230, 50, 50};

TEST(ChallengeDaysEndToEnd, DayTwelvesHeroineTiresFromWalkingAndRestsStandingStill) {
    // Sent to the checkout desk and then to the couch, she walks for four
    // seconds with a pause at the desk, tires on the way to the couch (and
    // walks on at the tired speed at once) and rests there.
    constexpr int kWalking = 30, kTired = 38, kTiredBlinkOff = 39, kRested = 65;
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(5, kDeskX, kDeskY) + clickAt(7, kCouchX, kCouchY);
    play.shots = {kWalking, kTired, kTiredBlinkOff, kRested};
    play.frames = kRested;
    // Whether "SO TIRED!" (TIRED_HERO) shows.
    KeshE2E::observe(dir, play,
                     {.frames = {kWalking, kTired, kRested},
                      .values = {{"tired", "shownTexts():find('SO TIRED!', 1, true) ~= nil"}},
                      .offset = KeshE2E::shiftOffset(kDaysFirstFrame, 100)});
    const KeshE2E::GameRun run = playLaterDay(dir, "day12", 362, 580, play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto sweat = [](const RgbPicture& picture) {
        return findColour(KeshTest::partOf(picture, 300, 150, 724, 560), kSweat, 12).count;
    };
    auto bar = [](const RgbPicture& picture, Rgb colour) {
        return findColour(KeshTest::partOf(picture, 880, 0, 144, 110), colour, 12).count;
    };

    const RgbPicture& walking = run.shots.at(kWalking);
    ASSERT_EQ(walking.width, 1024u);
    EXPECT_EQ(sweat(walking), 0);
    EXPECT_EQ(seen.text(kWalking, "tired"), "false");
    EXPECT_GT(bar(walking, kFill), 300) << "the bar fills as she walks";

    const RgbPicture& tired = run.shots.at(kTired);
    EXPECT_GT(sweat(tired), 5) << "the tired heroine";
    EXPECT_EQ(seen.text(kTired, "tired"), "true") << "TIRED_HERO";
    EXPECT_EQ(bar(tired, kFill), 0);
    EXPECT_GT(bar(tired, kFillRed), bar(run.shots.at(kTiredBlinkOff), kFillRed) + 500) << "red, blinking";

    const RgbPicture& rested = run.shots.at(kRested);
    EXPECT_EQ(sweat(rested), 0) << "rested after a second's standing";
    EXPECT_EQ(seen.text(kRested, "tired"), "false");
    EXPECT_EQ(bar(rested, kFillRed), bar(run.shots.at(kTiredBlinkOff), kFillRed)) << "no red fill";
}

TEST(ChallengeDaysEndToEnd, DayTwelvesStarLitWhileTheShiftClosesWinsTheDay) {
    // Walking tires her, and the star is to be earned all the same: the cold
    // is seen to on the couch and pays at once; the sprain is x-rayed later
    // and waits at the desk, and so does the next sprain; the desk is
    // clicked as the shift closes (at 33.5 s): both pay while the closing
    // notice shows, and the star lights then, short of it before.
    constexpr int kBefore = 330, kStarLitWhileClosing = 344, kResultShown = 440;
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(95, kSecondChairX, kChairY) + clickAt(97, kCouchX, kCouchY) + clickAt(99, kCouchX, kCouchY) +
                 clickAt(110, kThirdChairX, kChairY) + clickAt(112, kXrayX, kXrayY) + clickAt(122, kDeskX, kDeskY) +
                 clickAt(160, kXrayX, kXrayY) + clickAt(235, kThirdChairX, kChairY) + clickAt(237, kXrayX, kXrayY) +
                 clickAt(239, kXrayX, kXrayY) + clickAt(316, kDeskX, kDeskY);
    play.shots = {kBefore, kStarLitWhileClosing};
    play.frames = kResultShown;
    watchTheDay(dir, play, {kBefore, kStarLitWhileClosing, kResultShown});
    const KeshE2E::GameRun run = playLaterDay(dir, "day12late", 362, 580, play);
    ASSERT_EQ(run.shots.at(kBefore).width, 1024u);
    EXPECT_FALSE(KeshTest::near(run.shots.at(kBefore).pixel(930, 740), kStarLit)) << "short of the star";
    EXPECT_EQ(KeshE2E::observed(run).number(kBefore, "stars"), 0);
    expectWonByAStarLitWhileClosing(dir, run, 12, kStarLitWhileClosing, kResultShown);
}

}  // namespace ChallengeDays

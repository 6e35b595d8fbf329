// The clinic's days whose challenges its scripts drive, played on the
// project's data as it is through --input from a saved profile that has
// day 14 open. Frames are 100 ms, counted from the shift's first frame.
//
// Day 14 ("FIND THE 3 LOST TEDDIES"): three teddies lie about the room. The
// cursor rests on the first: it lights up and the magnifying glass follows
// the cursor. A click finds it (it goes from the floor) and the challenge's
// ring fills by a third; the second and third found, the drawer opens with
// the check mark.
//
// Day 5 ("CATCH THE MOUSE"): the mouse shows on the floor as the shift
// starts; a click on it catches it, and the drawer opens with the check
// mark.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace EventDays {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// The data's colours (tools/art.py, tools/gen-resource-data.py): the
// teddy's fur, the magnifying glass's glass and the mouse's grey.
constexpr Rgb kTeddy{175, 115, 55}, kGlass{200, 235, 250}, kMouse{150, 150, 160};

// The saved player has days 1 to 13 behind her and day 14 open; the
// overlay's PLAY, the day's button on the map and Return into the shift
// (frames of 50 ms).
const std::string kFourteenDaysOpen = "_unlockedEpisode = 1, _unlockedShift = 14, "
                                      "neverShowHints = { \"CHALLENGE_MAP_START\" }";
const std::string kIntoDayFourteen = "frame 376 click 512 175\nframe 392 click 662 580\nframe 400 key return\n";
constexpr int kDaysFirstFrame = 470;
constexpr int kOffset = KeshE2E::shiftOffset(kDaysFirstFrame, 100);

KeshE2E::GameRun playDayFourteen(const KeshTest::TempDir& dir, KeshE2E::Play play) {
    KeshE2E::writeSavedProfile(dir, kFourteenDaysOpen);
    play.stepMs = 100;
    return KeshE2E::playAlongTheWayIn(dir, "day14", play, kIntoDayFourteen, kDaysFirstFrame);
}

// The teddies on the screen (each 40 x 40 from its top left corner), the
// level's nodes "teddy1" to "teddy3".
constexpr int kTeddies[3][2] = {{250, 250}, {460, 600}, {960, 450}};
std::string teddy(int n) { return "teddy" + std::to_string(n + 1); }
long teddyPixels(const RgbPicture& picture, int teddy) {
    return findColour(partOf(picture, kTeddies[teddy][0], kTeddies[teddy][1], 40, 40), kTeddy, 12).count;
}

TEST(EventDaysEndToEnd, DayFourteenIsWonByFindingTheThreeTeddies) {
    constexpr int kBefore = 18, kPointedAt = 22, kFirstFound = 28, kAllFound = 40;
    auto middle = [](int teddy, int axis) { return kTeddies[teddy][axis] + 20; };
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = "frame 20 mousemove " + std::to_string(middle(0, 0)) + " " + std::to_string(middle(0, 1)) + "\n" +
                 clickAt(24, middle(0, 0), middle(0, 1)) + clickAt(30, middle(1, 0), middle(1, 1)) +
                 clickAt(32, middle(2, 0), middle(2, 1));
    play.shots = {kBefore, kPointedAt, kAllFound};
    play.frames = kAllFound;
    // Which teddies lie on the floor, whether the challenge bar's drawer is
    // open, how far its ring's fill (its node "bar") has filled and whether
    // it shows, and whether the day's event (the level's script "event")
    // has its challenge completed.
    KeshE2E::Watch watch{.frames = {kBefore, kFirstFound, kAllFound},
                         .values = {{"drawer", "node('challenge_bar').isOpen"},
                                    {"icon", "node('challenge_bar').iconName"},
                                    {"fill", "(function() local f = node('challenge_bar'):getChild('bar') "
                                             "return math.floor(f.progress * 100 + 0.5) / 100 .. "
                                             "(seenUp(f) and ' shown' or ' hidden') end)()"},
                                    {"completed", "event.completed == true"}},
                         .offset = kOffset};
    for (int n = 0; n < 3; ++n) watch.values.push_back({teddy(n), "shown('" + teddy(n) + "')"});
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = playDayFourteen(dir, play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& before = run.shots.at(kBefore);
    ASSERT_EQ(before.width, 1024u);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(seen.text(kBefore, teddy(n)), "true") << "on the floor";
    for (int n = 0; n < 3; ++n) EXPECT_GT(teddyPixels(before, n), 200) << n << " in its place";
    EXPECT_EQ(seen.text(kBefore, "completed"), "false");
    EXPECT_EQ(seen.text(kBefore, "fill"), "0 shown") << "the ring empty";
    EXPECT_EQ(findColour(partOf(before, 200, 200, 140, 140), kGlass, 8).count, 0) << "no magnifying glass yet";

    const RgbPicture& pointed = run.shots.at(kPointedAt);
    EXPECT_LT(teddyPixels(pointed, 0), teddyPixels(before, 0) / 2) << "lit up";
    EXPECT_GT(findColour(partOf(pointed, middle(0, 0) - 20, middle(0, 1) - 20, 40, 40), kGlass, 8).count, 50)
        << "the magnifying glass on the cursor";

    EXPECT_EQ(seen.text(kFirstFound, teddy(0)), "false") << "found";
    EXPECT_EQ(seen.text(kFirstFound, teddy(1)), "true");
    EXPECT_EQ(seen.text(kFirstFound, "fill"), "0.33 shown") << "the ring fills by a third";

    const RgbPicture& all = run.shots.at(kAllFound);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(seen.text(kAllFound, teddy(n)), "false") << n;
    EXPECT_EQ(findColour(partOf(all, 0, 170, 1024, 530), kGlass, 8).count, 0) << "no magnifying glass left";
    EXPECT_EQ(seen.text(kAllFound, "fill"), "1 shown") << "the ring full";
    EXPECT_EQ(seen.text(kAllFound, "completed"), "true") << "the challenge completed";
    EXPECT_EQ(seen.text(kAllFound, "drawer"), "true");
    EXPECT_EQ(seen.text(kAllFound, "icon"), KeshE2E::kChallengeMet) << "its check mark";
}

// The profile of a player who has won the first four days, whom the map
// has shown the fifth open: its level start opens by itself on the map;
// Return twice (the level start, then into the shift). The trophy for
// carrying what a patient asked for is owned already, so that its popup
// stays out of the pictures.
const std::string kAfterFourDays =
    "_unlockedEpisode = 1, _unlockedShift = 5, _episodeId = 1, _shiftId = 5, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
    "upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, "
    "sh = { { { hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ sua = true } } }";
const std::string kIntoTheFifthDay = "frame 376 click 512 175\nframe 520 key return\nframe 540 key return\n";
constexpr int kFifthDaysFirstFrame = 600;

TEST(EventDaysEndToEnd, DayFiveIsWonByCatchingTheMouse) {
    constexpr int kShown = 6, kCaught = 20;
    constexpr int kMouseX = 560, kMouseY = 640;  // the mouse's top left corner (48 x 28)
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.input = clickAt(8, kMouseX + 24, kMouseY + 16);
    play.shots = {kShown};
    play.frames = kCaught;
    KeshE2E::writeSavedProfile(dir, kAfterFourDays);
    play.stepMs = 100;
    // The level's node "mouse", whether the level has it caught, and the
    // challenge bar's drawer.
    KeshE2E::observe(dir, play,
                     {.frames = {kShown, kCaught},
                      .values = {{"mouse", "shown('mouse')"},
                                 {"caught", "level().foundMouse == true"},
                                 {"drawer", "node('challenge_bar').isOpen"},
                                 {"icon", "node('challenge_bar').iconName"}},
                      .offset = KeshE2E::shiftOffset(kFifthDaysFirstFrame, 100)});
    const KeshE2E::GameRun run = KeshE2E::playAlongTheWayIn(dir, "day5", play, kIntoTheFifthDay, kFifthDaysFirstFrame);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& shown = run.shots.at(kShown);
    ASSERT_EQ(shown.width, 1024u);
    EXPECT_EQ(seen.text(kShown, "mouse"), "true") << "shown at the start";
    EXPECT_EQ(seen.text(kShown, "caught"), "false");
    EXPECT_GT(findColour(partOf(shown, kMouseX, kMouseY, 48, 28), kMouse, 8).count, 300) << "where it is clicked";
    EXPECT_EQ(seen.text(kCaught, "mouse"), "false");
    EXPECT_EQ(seen.text(kCaught, "caught"), "true") << "caught";
    EXPECT_EQ(seen.text(kCaught, "drawer"), "true");
    EXPECT_EQ(seen.text(kCaught, "icon"), KeshE2E::kChallengeMet) << "the challenge completed";
}

}  // namespace EventDays

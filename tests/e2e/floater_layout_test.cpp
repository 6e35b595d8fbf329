// Where floaters stand, on the project's data as it is through --input
// (frames of 100 ms): the rooms are drawn at half size, and a floater that
// would reach past the screen's left edge comes back onto it whole (the
// ward's "QUICK: ONE MORE HEART!" over a patient in the waiting room's
// first chair, by the edge); two floaters of one name made together, the
// clinic's "STAR 1" and "STAR 2" when one checkout reaches both stars,
// stand one above the other without covering each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace floater_layout_e2e {

using KeshE2E::clickAt;
using KeshTest::near;
using KeshTest::Rgb;

// The floaters' white letters (the font "corbel:default", outlined in
// dark blue).
constexpr Rgb kLetters{255, 255, 255};

// The extent of the white in the picture's part from (left, top) to
// (right, bottom).
struct Ink {
    int top = 10000, bottom = -1, left = 10000, right = -1;
};
Ink whiteIn(const KeshTest::RgbPicture& p, int left, int top, int right, int bottom) {
    Ink ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (near(p.pixel(unsigned(x), unsigned(y)), kLetters, 8)) {
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// The ward's visit (episode 1, day 4) from its saved profile: Ann sent
// from the first chair to the examination table at once earns the quick
// bonus, whose floater pops up over her, by the screen's left edge.
TEST(FloaterLayoutEndToEnd, AFloaterByTheLeftEdgeComesOntoTheScreenWhole) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsThreeDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = 332;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + clickAt(320, 180, 575) +
                 clickAt(322, 700, 600);
    play.shots = {324, 325, 326, 328};
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = {{"texts", "shownTexts()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "edge", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    // The floater's band of rows over the chairs (the balloons over them
    // are white too, but stand 25 pixels from the edge and more).
    bool shown = false;
    for (int frame : play.shots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const KeshTest::RgbPicture& shot = run.shots.at(frame);
        ASSERT_EQ(shot.width, 1024u);
        if (seen.text(frame, "texts").find("QUICK: ONE MORE HEART!") == std::string::npos) continue;
        const Ink letters = whiteIn(shot, 0, 480, 512, 560);
        if (letters.right < 300) continue;  // not yet popped in to its size
        shown = true;
        EXPECT_GE(letters.left, 2) << "the letters cut at the screen's edge";
    }
    EXPECT_TRUE(shown) << "no floater";
}

// A new player's first shift (the way in of KeshE2E::playTheFirstShift):
// the cold to the couch, the sprain to the x-ray, then the desk checks both
// out together, and the score passes the first two stars (10 and 20) at
// once.
TEST(FloaterLayoutEndToEnd, TwoStarsReachedTogetherAreNamedOneAboveTheOther) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = clickAt(24, 130, 580) + clickAt(26, 410, 300) + clickAt(28, 410, 300) + clickAt(54, 130, 580) +
                 clickAt(56, 650, 290) + clickAt(75, 650, 290) + clickAt(126, 840, 560);
    // The frames as counted from the shift's first.
    play.frames = 200;
    play.shots = {160};
    KeshE2E::observe(dir, play,
                     {.frames = play.shots,
                      .values = {{"stars", "stars()"}, {"texts", "shownTexts()"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kFirstShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playTheFirstShift(dir, "stars", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (int frame : play.shots) {
        EXPECT_EQ(seen.number(frame, "stars"), 2);
        EXPECT_NE(seen.text(frame, "texts").find("STAR 1|STAR 2"), std::string::npos) << seen.text(frame, "texts");
        SCOPED_TRACE("frame " + std::to_string(frame));
        const KeshTest::RgbPicture& shot = run.shots.at(frame);
        ASSERT_EQ(shot.width, 1024u);
        // Above the bar's stars, below the desk and the heroine.
        const Ink both = whiteIn(shot, 640, 600, 1024, 708);
        ASSERT_GT(both.right - both.left, 150) << "two floaters side by side";
        // The first's columns left of the second, the second's right of the
        // first: the first's letters end above the second's.
        const Ink first = whiteIn(shot, both.left, 600, both.left + 40, 708),
                  second = whiteIn(shot, both.right - 40, 600, both.right + 1, 708);
        EXPECT_LT(first.bottom, second.top) << "STAR 1 over STAR 2";
    }
}

}  // namespace floater_layout_e2e

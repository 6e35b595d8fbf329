// The challenge bar in the clinic's first challenge day (day 3 of episode
// 1), played on the project's data as it is through --input from a saved
// profile that has day 4 open: the bar fades in at the top right as the
// shift begins, its drawer shows the challenge's icon (a star) and "EARN
// THE STAR" and closes after five seconds; a click on the round button
// opens it again; the level's "challenge_alert" shows the alert, whose glow
// blinks.
//
// Frames are 100 ms, counted from the shift's first frame; one run serves
// every shot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;
using KeshTest::RgbPicture;

// The data's colours (tools/gen-resource-data.py, script/game_scene.lua).
constexpr Rgb kTarget{235, 60, 60}, kText{38, 51, 102}, kIconCross{220, 40, 40}, kAlert{250, 200, 30};

// Window points: the button's middle (the red of its target) and the
// alert's glow beside it.
constexpr unsigned kCircleX = 950, kCircleY = 55, kGlowX = 890, kGlowY = 95;

// The overlay's PLAY, day 3 and Return into the shift (frames of 50 ms);
// the shift's level runs its first frame in frame 470.
const char* const kIntoTheChallengeDay = "frame 376 click 512 175\nframe 392 click 512 280\nframe 400 key return\n";
constexpr int kChallengeDaysFirstFrame = 470;

// The shots: fading in, open, closed by itself, opened by the button, and
// four frames of the glow's blink (400 ms).
constexpr int kFading = 3, kOpen = 15, kClosed = 60, kReopened = 72, kGlowFrom = 84, kGlowFrames = 4;

long pixelsIn(const RgbPicture& picture, unsigned left, unsigned top, unsigned width, unsigned height, Rgb colour,
              int tolerance = 24) {
    return KeshTest::findColour(KeshTest::partOf(picture, left, top, width, height), colour, tolerance).count;
}

// The drawer's text and the icon's red.
long textPixels(const RgbPicture& p) { return pixelsIn(p, 630, 35, 270, 40, kText); }
long iconPixels(const RgbPicture& p) { return pixelsIn(p, 575, 25, 60, 60, kIconCross); }

int brightness(uint32_t rgb) { return int(rgb >> 16 & 0xff) + int(rgb >> 8 & 0xff) + int(rgb & 0xff); }

TEST(ChallengeBarEndToEnd, TheBarFadesInWithItsDrawerWhichClosesByItselfAndOpensOnTheButton) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 4, "
                                    "neverShowHints = { \"CHALLENGE_MAP_START\" }");
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 64 click 950 55\n";
    play.shots = {kOpen, kClosed, kReopened};
    for (int i = 0; i < kGlowFrames; ++i) play.shots.push_back(kGlowFrom + i);
    play.frames = kGlowFrom + kGlowFrames;
    // Whether the bar's drawer is open (the bar's "isOpen"), whether its
    // alert is there, and how far the bar has faded in.
    KeshE2E::observe(dir, play,
                     {.frames = {kFading, kOpen, kClosed, kReopened, kGlowFrom},
                      .values = {{"open", "node('challenge_bar').isOpen"},
                                 {"alert", "shown('alert')"},
                                 {"alpha", "alpha('challenge_bar')"}},
                      .offset = KeshE2E::shiftOffset(kChallengeDaysFirstFrame, 100)});
    const KeshE2E::GameRun run =
        KeshE2E::playAlongTheWayIn(dir, "challenge", play, kIntoTheChallengeDay, kChallengeDaysFirstFrame);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // Half faded in.
    const double fadingIn = std::atof(seen.text(kFading, "alpha").c_str());
    EXPECT_GT(fadingIn, 0.2);
    EXPECT_LT(fadingIn, 0.8);
    EXPECT_EQ(seen.text(kOpen, "alpha"), "1");

    const RgbPicture& open = run.shots.at(kOpen);
    EXPECT_TRUE(KeshTest::near(open.pixel(kCircleX, kCircleY), kTarget)) << std::hex << open.pixel(kCircleX, kCircleY);
    EXPECT_EQ(seen.text(kOpen, "open"), "true");
    EXPECT_EQ(seen.text(kOpen, "alert"), "false");
    EXPECT_GT(textPixels(open), 300);
    EXPECT_GT(iconPixels(open), 600);

    const RgbPicture& closed = run.shots.at(kClosed);
    EXPECT_TRUE(KeshTest::near(closed.pixel(kCircleX, kCircleY), kTarget));
    EXPECT_EQ(seen.text(kClosed, "open"), "false");
    EXPECT_EQ(textPixels(closed), 0);
    EXPECT_EQ(iconPixels(closed), 0);

    const RgbPicture& reopened = run.shots.at(kReopened);
    EXPECT_EQ(seen.text(kReopened, "open"), "true");
    EXPECT_GT(textPixels(reopened), 300);

    // The alert stands by the button; its glow brightens the room round it
    // and dims again within one blink.
    int brightest = 0, dimmest = 3 * 255;
    long alert = 0;
    for (int i = 0; i < kGlowFrames; ++i) {
        const RgbPicture& shot = run.shots.at(kGlowFrom + i);
        alert = std::max(alert, pixelsIn(shot, 880, 50, 65, 65, kAlert));
        const int glow = brightness(shot.pixel(kGlowX, kGlowY));
        brightest = std::max(brightest, glow);
        dimmest = std::min(dimmest, glow);
    }
    EXPECT_EQ(seen.text(kGlowFrom, "alert"), "true");
    EXPECT_GT(alert, 150);
    EXPECT_GT(brightest - dimmest, 60) << brightest << " " << dimmest;
}

}  // namespace

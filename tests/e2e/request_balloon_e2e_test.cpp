// The request balloons of the ward played on the project's data as it is,
// from a saved profile through --input (frames of 50 ms, counted from the
// shift's first frame; one run serves every shot). Eve waits on her bench
// with a balloon over her head: the x-ray's icon, and the counter of the
// steps after the first (one). With the first visitor (frame 40) she is
// called in to the x-ray, where she asks for her picture with a quick
// treatment offer of a second and a half: the double heart on the balloon
// and its fill, lit while it drains and, in the last second, dark every
// other 125 ms; then the offer runs out and both go, the request stays. A
// click on the pills as the shift starts sends the heroine there, who puts
// them on her tray and then shows her tray look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::ColourArea;
using KeshTest::findColour;
using KeshTest::Rgb;

// The colours of tools/gen-resource-data.py: Eve, the x-ray's icon, the
// counter's bubble (drawn for a step or more to come), the offer's fill lit
// and dark (at half its shade), the double heart and the heroine's tray.
constexpr Rgb kEve{180, 210, 40}, kXrayIcon{0, 170, 150}, kCountBubble{40, 100, 190}, kFillLit{150, 230, 60},
    kFillDark{75, 115, 30}, kDoubleHeart{255, 110, 170}, kNurseTray{210, 180, 255};

// A click on the pills.
const char* const kTakePills = "frame 1 mousemove 730 330\nframe 2 click 730 330\nframe 3 mousemove 900 30\n";
// The offer runs from frame 40 to frame 70, before she goes with the
// second visitor (frame 80).
constexpr int kWaiting = 10, kLit = 45, kBlinkFrom = 50, kBlinkTo = 57, kRunOut = 74;

int middle(const ColourArea& a) { return int(a.left + a.right) / 2; }

// The offer's colours are looked for right of x 800, round Eve's balloon
// (the flowers the first visitor brings come near the dark fill).
ColourArea offer(const KeshTest::RgbPicture& picture, Rgb c) { return findColour(picture, c, 4, 800); }

// The balloon's icon hangs centred over Eve's head.
void expectIconOverEve(const KeshTest::RgbPicture& picture, const char* when) {
    const ColourArea eve = findColour(picture, kEve), icon = findColour(picture, kXrayIcon);
    ASSERT_GT(eve.count, 0) << when;
    ASSERT_GT(icon.count, 0) << when << ": the x-ray's icon";
    EXPECT_LT(icon.bottom, eve.top) << when;
    EXPECT_LE(std::abs(middle(icon) - middle(eve)), 4) << when;
}

TEST(RequestBalloonEndToEnd, EveWaitsForTheXrayThenItsQuickOfferBlinksAndRunsOut) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kRunOut;
    play.input = kTakePills;
    play.shots = {kWaiting, kLit};
    for (int frame = kBlinkFrom; frame <= kBlinkTo; ++frame) play.shots.push_back(frame);
    const KeshE2E::Watch watch{.frames = {kWaiting, kLit, kRunOut},
                               .values = {{"eve", "status('eve')"}, {"tray", "tray()"}},
                               .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "balloon", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(kWaiting, "eve"), "unassigned:eve_bench") << "on her bench";
    EXPECT_EQ(seen.text(kWaiting, "tray"), "");
    for (int frame : {kLit, kRunOut}) EXPECT_EQ(seen.text(frame, "eve"), "unassigned:xray") << frame;
    EXPECT_EQ(seen.text(kRunOut, "tray"), "#pill") << "the pills fetched";

    // Waiting: the station's balloon with its counter at the top right.
    const KeshTest::RgbPicture& waiting = run.shots.at(kWaiting);
    expectIconOverEve(waiting, "waiting");
    const ColourArea icon = findColour(waiting, kXrayIcon), count = findColour(waiting, kCountBubble);
    ASSERT_GT(count.count, 0) << "the counter shows one step to come";
    EXPECT_GT(count.left, icon.right);
    EXPECT_LT(count.top, icon.top);
    for (const Rgb none : {kFillLit, kFillDark, kDoubleHeart, kNurseTray})
        EXPECT_EQ(findColour(waiting, none).count, 0) << "no offer yet, nothing on the tray";

    // At the x-ray: the offer, lit.
    const KeshTest::RgbPicture& lit = run.shots.at(kLit);
    expectIconOverEve(lit, "at the x-ray");
    const ColourArea fill = offer(lit, kFillLit), heart = findColour(lit, kDoubleHeart);
    ASSERT_GT(fill.count, 0) << "the offer's fill";
    EXPECT_EQ(offer(lit, kFillDark).count, 0);
    ASSERT_GT(heart.count, 0) << "the double heart";
    EXPECT_LT(heart.top, fill.top) << "on the balloon's top edge, above the fill";
    EXPECT_LE(std::abs(middle(heart) - middle(fill)), 4);

    // The last second: lit and dark in turn, drained further.
    int litShots = 0, darkShots = 0;
    for (int frame = kBlinkFrom; frame <= kBlinkTo; ++frame) {
        const KeshTest::RgbPicture& shot = run.shots.at(frame);
        const ColourArea on = offer(shot, kFillLit), off = offer(shot, kFillDark);
        EXPECT_TRUE((on.count > 0) != (off.count > 0)) << "frame " << frame << ": lit or dark";
        const ColourArea& shown = on.count > 0 ? on : off;
        EXPECT_GT(shown.top, fill.top) << "frame " << frame << ": drained further";
        EXPECT_GT(findColour(shot, kDoubleHeart).count, 0) << "frame " << frame;
        litShots += on.count > 0;
        darkShots += off.count > 0;
    }
    EXPECT_GT(litShots, 0);
    EXPECT_GT(darkShots, 0);

    // Run out: the fill and the double heart go, the request stays.
    expectIconOverEve(run.picture, "run out");
    for (const Rgb gone : {kFillLit, kFillDark, kDoubleHeart}) EXPECT_EQ(offer(run.picture, gone).count, 0);
    EXPECT_GT(findColour(run.picture, kCountBubble).count, 0);
    EXPECT_GT(findColour(run.picture, kNurseTray).count, 0) << "her tray look, the pills fetched";
}

}  // namespace

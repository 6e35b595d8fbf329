// The level in the ward's first shift, played from a saved profile on
// the project's data as it is: the ward's description builds its grid,
// objects and interface; a click on the lamp reaches the level script's
// "onClick", which switches the lamp on (its glow under the cursor fades
// once the cursor has left); the monitor's beep holds between its cycles
// under the glow layered over it.
//
// Frames are 100 ms, counted from the shift's first frame.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using Box = KeshTest::ColourArea;

// The pixels of the colour left of the room's top right corner, where Eve's
// request balloon pops in with the shift.
Box find(const KeshTest::RgbPicture& picture, int r, int g, int b) {
    return KeshTest::findColour(KeshTest::partOf(picture, 0, 0, 880, picture.height), {r, g, b});
}

TEST(LevelEndToEnd, TheWardShowsTheBedOfItsDefaultVariationAndTheLampOff) {
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture off = KeshE2E::playTheShift(dir, "before", 1, "", 100).picture;
    ASSERT_EQ(off.width, 1024u);
    // The bed in its default variation, 160 x 96 units at (200, 260): its
    // blanket, 100 x 31 from (250, 306), in the bed's part of the room (the
    // monitor's trace comes near its colour at its edges).
    const Box bed = KeshTest::findColour(KeshTest::partOf(off, 0, 0, 400, 400), {230, 230, 240});
    ASSERT_GT(bed.count, 0) << "the bed in its default variation";
    EXPECT_EQ(bed.left, 250u);
    EXPECT_EQ(bed.top, 306u);
    EXPECT_NEAR(bed.width(), 100u, 1);
    EXPECT_NEAR(bed.height(), 31u, 1);
    EXPECT_EQ(find(off, 70, 110, 220).count, 0) << "not the blue one nobody bought";
    // The lamp, 64 x 96 units at (600, 260): its shade from (605, 264).
    const Box lamp = find(off, 110, 100, 40);
    ASSERT_GT(lamp.count, 0) << "the lamp, off";
    EXPECT_EQ(lamp.left, 605u);
    EXPECT_EQ(lamp.top, 264u);
    EXPECT_EQ(find(off, 255, 230, 60).count, 0);
}

TEST(LevelEndToEnd, AClickOnTheLampReachesTheLevelScriptWhichSwitchesItOn) {
    KeshTest::TempDir dir;
    // The click in the lamp's middle; then away again, so that the lamp's
    // glow under the cursor has faded.
    const KeshE2E::GameRun run = KeshE2E::playTheShift(
        dir, "after", 6, "frame 1 mousemove 632 308\nframe 2 click 632 308\nframe 3 mousemove 2 2\n", 100);
    EXPECT_EQ(run.result.out, "") << "the room prints nothing";
    const KeshTest::RgbPicture& on = run.picture;
    ASSERT_EQ(on.width, 1024u);
    EXPECT_GT(find(on, 255, 230, 60).count, 0) << "the lamp, on";
    EXPECT_EQ(find(on, 110, 100, 40).count, 0);
    EXPECT_GT(find(on, 255, 255, 255).count + find(on, 242, 242, 230).count, 0) << "the menu button's label";
}

// The beep's frames last 100 ms and its cycles are 400 ms apart: its first
// frame holds 200 ms into the shift, a later one shows 600 ms into it. One
// run, in frames of 100 ms, serves both shots.
TEST(MonitorEndToEnd, TheMonitorHoldsItsFirstFrameUnderItsGlowThenBeeps) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 6;
    play.shots = {2, 6};
    play.stepMs = 100;
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "monitor", play);
    for (const auto& [frame, picture] : run.shots) {
        SCOPED_TRACE("shift frame " + std::to_string(frame));
        const bool held = frame == 2;
        ASSERT_EQ(picture.width, 1024u);
        EXPECT_GT(find(picture, 250, 40, 40).count, 0) << "the glow over the monitor";
        EXPECT_EQ(find(picture, 20, 40, 120).count > 0, held) << "the first frame";
        const long moved =
            find(picture, 20, 120, 40).count + find(picture, 120, 20, 120).count + find(picture, 120, 120, 20).count;
        EXPECT_EQ(moved > 0, !held) << "a later frame";
    }
}

}  // namespace

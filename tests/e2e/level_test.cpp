// The level in the running program: the ward's description builds its
// grid, objects and interface; a click on the lamp reaches the level
// script's "onClick", which switches the lamp on (its glow under the cursor
// fades once the cursor has left); the monitor's beep holds between its
// cycles under the glow layered over it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using Box = KeshTest::ColourArea;

Box find(const KeshTest::RgbPicture& picture, int r, int g, int b) { return KeshTest::findColour(picture, {r, g, b}); }

class LevelEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        data = KeshE2E::projectData(dir, {.scripts = {"script/game_scene.lua",
                                                      "script/rooms/ward.lua", "script/go.lua"},
                                          .width = 512,
                                          .height = 384});
        // The first scene goes to the shift scene at once; the quit question
        // that closing the window asks is answered yes as soon as it shows.
        KeshTest::writeFile(data + "/script/go.lua", KeshE2E::kStraightToTheShift);
    }

    KeshTest::RunResult play(int frames, const std::string& shot, const std::string& input = "") {
        return KeshE2E::playFrames(dir, data, frames, shot, input);
    }

    KeshTest::TempDir dir;
    std::string data;
};

TEST_F(LevelEndToEnd, AClickOnTheLampReachesTheLevelScriptWhichSwitchesItOn) {
    const std::string before = dir.path() + "/before.png";
    play(40, before);
    const KeshTest::RgbPicture off = KeshTest::readRgbPng(before);
    ASSERT_GT(off.width, 0u);
    // The bed in its default variation, 160 x 96 units at (200, 260): the
    // window is half the game's size.
    const Box bed = find(off, 230, 230, 240);
    ASSERT_GT(bed.count, 0) << "the bed in its default variation";
    EXPECT_EQ(bed.left, 100u);
    EXPECT_EQ(bed.top, 130u);
    EXPECT_EQ(bed.width(), 80u);
    EXPECT_EQ(bed.height(), 48u);
    EXPECT_EQ(find(off, 70, 110, 220).count, 0) << "not the blue one nobody bought";
    const Box lamp = find(off, 110, 100, 40);
    ASSERT_GT(lamp.count, 0) << "the lamp, off";
    EXPECT_EQ(find(off, 255, 230, 60).count, 0);

    const unsigned x = (lamp.left + lamp.right) / 2, y = (lamp.top + lamp.bottom) / 2;
    const std::string after = dir.path() + "/after.png";
    auto r = play(60, after,
                  "frame 30 mousemove " + std::to_string(x) + " " + std::to_string(y) + "\n" + "frame 31 click " +
                      std::to_string(x) + " " + std::to_string(y) + "\n" +
                      // Away again, so that the lamp's glow under the cursor has faded.
                      "frame 33 mousemove 2 2\n");
    EXPECT_NE(r.out.find("lamp on"), std::string::npos) << r.out;
    const KeshTest::RgbPicture on = KeshTest::readRgbPng(after);
    const Box lit = find(on, 255, 230, 60);
    EXPECT_GT(lit.count, 0) << "the lamp, on";
    EXPECT_EQ(find(on, 110, 100, 40).count, 0);
    EXPECT_GT(find(on, 255, 255, 255).count + find(on, 242, 242, 230).count, 0) << "the menu button's label";
}

TEST_F(LevelEndToEnd, TheMonitorHoldsItsFirstFrameUnderItsGlowThenBeeps) {
    struct Shot {
        int frames;
        bool held;
    } shots[] = {{10, true}, {50, false}};
    for (const Shot& s : shots) {
        const std::string path = dir.path() + "/monitor" + std::to_string(s.frames) + ".png";
        play(s.frames, path);
        const KeshTest::RgbPicture picture = KeshTest::readRgbPng(path);
        ASSERT_GT(picture.width, 0u);
        EXPECT_GT(find(picture, 250, 40, 40).count, 0) << "the glow over the monitor, frame " << s.frames;
        EXPECT_EQ(find(picture, 20, 40, 120).count > 0, s.held) << "the first frame, frame " << s.frames;
        const long moved = find(picture, 20, 120, 40).count + find(picture, 120, 20, 120).count +
                           find(picture, 120, 120, 20).count;
        EXPECT_EQ(moved > 0, !s.held) << "a later frame, frame " << s.frames;
    }
}

}  // namespace

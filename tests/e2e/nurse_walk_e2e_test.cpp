// The nurse at work in the running program: a click on the ward's basin
// gives her work there. She walks round the bed (up its left side, then
// along its top), showing the facing of each leg of her walk, washes her
// hands at the basin for a second and a half, and then stands idle there.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

// The nurse as the data draws her (tools/gen-resource-data.py): idle,
// walking down, left, up and right, and working.
constexpr Rgb kIdle{204, 128, 178}, kDown{200, 60, 60}, kLeft{60, 200, 60}, kUp{60, 60, 200}, kRight{200, 200, 60},
    kWorking{240, 240, 240};

TEST(NurseWalkEndToEnd, AClickOnTheBasinSendsHerRoundTheBedToWashHerHands) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::projectData(
        dir, {.scripts = {"script/game_scene.lua", "script/rooms/ward.lua", "script/go.lua"}, .width = 512, .height = 384});
    KeshTest::writeFile(data + "/script/go.lua", KeshE2E::kStraightToTheShift);

    // The basin stands at (300, 200), 64 x 48 units: its middle is at
    // (166, 112) in the half-size window.
    const std::string click = "frame 30 mousemove 166 112\nframe 31 click 166 112\n";
    struct Shot {
        const char* what;
        std::string input;
        int frames;
        Rgb shown;
        const char* printed;
    };
    const Shot shots[] = {
        {"untouched", "", 40, kIdle, ""},
        {"up the bed's left side", click, 50, kUp, ""},
        {"along its top", click, 95, kRight, ""},
        {"washing at the basin", click, 150, kWorking, "washing"},
        {"idle at the basin", click, 260, kIdle, "washed"},
    };
    const Rgb all[] = {kIdle, kDown, kLeft, kUp, kRight, kWorking};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.what);
        const std::string shot = dir.path() + "/nurse.png";
        const KeshTest::RunResult r = KeshE2E::playFrames(dir, data, s.frames, shot, s.input);
        EXPECT_NE(r.out.find(s.printed), std::string::npos) << r.out;
        const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
        ASSERT_GT(picture.width, 0u);
        // She stands left of the bed before the click and under the basin
        // after her work.
        const KeshTest::ColourArea nurse = KeshTest::findColour(picture, s.shown);
        if (s.shown.r == kIdle.r) {
            EXPECT_NEAR(nurse.left, s.input.empty() ? 50 : 140, 1);
        }
        for (const Rgb& colour : all) {
            const KeshTest::ColourArea area = KeshTest::findColour(picture, colour);
            EXPECT_EQ(area.count > 0, colour.r == s.shown.r && colour.g == s.shown.g && colour.b == s.shown.b)
                << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << " at " << area.left << ","
                << area.top;
        }
    }
}

}  // namespace

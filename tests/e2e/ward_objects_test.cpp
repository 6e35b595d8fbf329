// Level objects in the running program: the ward's medicine cabinet and its
// drawer take the mouse as one group. With the cursor over the drawer both
// glow; a click on the drawer reaches the group's leader, the cabinet, whose
// own "onClick" raises its stock, and its counter shows the new count.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

// The cabinet and the drawer (data/script/rooms/ward.lua), each as drawn
// and with its glow added at half strength, and the counter's frames for
// the counts 1 and 2 (tools/gen-resource-data.py).
constexpr Rgb kCabinet{40, 100, 160}, kCabinetGlowing{60, 150, 240}, kDrawer{160, 100, 40},
    kDrawerGlowing{240, 150, 60}, kCountOne{210, 130, 10}, kCountTwo{20, 180, 180};

TEST(WardObjectsEndToEnd, BothMembersGlowUnderTheCursorAndAClickRaisesTheLeadersStock) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::projectData(
        dir, {.scripts = {"script/game_scene.lua", "script/rooms/ward.lua", "script/go.lua"}, .width = 512, .height = 384});
    KeshTest::writeFile(data + "/script/go.lua", KeshE2E::kStraightToTheShift);

    // The drawer stands at (1080, 1120) on the level's canvas, 192 units square
    // (half that in the game's units):
    // its middle is at (294, 304) in the half-size window.
    const std::string over = "frame 30 mousemove 294 304\n";
    struct Shot {
        const char* what;
        std::string input;
        bool glowing;
        Rgb count;
        const char* printed;
    };
    const Shot shots[] = {
        {"untouched", "", false, kCountOne, ""},
        {"the cursor over the drawer", over, true, kCountOne, ""},
        {"a click on the drawer", over + "frame 31 click 294 304\n", true, kCountTwo, "cabinet stock 2"},
        {"the cursor gone again", over + "frame 31 click 294 304\nframe 33 mousemove 2 2\n", false, kCountTwo,
         "cabinet stock 2"},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.what);
        const std::string shot = dir.path() + "/objects.png";
        const KeshTest::RunResult r = KeshE2E::playFrames(dir, data, 50, shot, s.input);
        EXPECT_NE(r.out.find(s.printed), std::string::npos) << r.out;
        const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
        ASSERT_GT(picture.width, 0u);
        EXPECT_EQ(KeshTest::findColour(picture, kCabinetGlowing).count > 0, s.glowing);
        EXPECT_EQ(KeshTest::findColour(picture, kDrawerGlowing).count > 0, s.glowing);
        EXPECT_EQ(KeshTest::findColour(picture, kCabinet).count > 0, !s.glowing);
        EXPECT_EQ(KeshTest::findColour(picture, kDrawer).count > 0, !s.glowing);
        const KeshTest::ColourArea count = KeshTest::findColour(picture, s.count);
        EXPECT_GT(count.count, 0) << "the counter's frame";
        EXPECT_EQ(KeshTest::findColour(picture, s.count.r == kCountOne.r ? kCountTwo : kCountOne).count, 0);
    }
}

}  // namespace

// The shift's interface in the running program, on the ward's shift: the bar
// runs along the bottom of a 4:3 window and stands at the left side once the
// window is dragged to 16:9; a click on the lamp earns a floater of 100
// points whose heart lights the first star (the bar fills up to it, its
// indicator turns gold and the star's picture is celebrated in the middle of
// the screen); at the end of the shift the saved profile holds the star's
// money, the shift's best score and how often it was played.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, script/rooms/ward.lua).
constexpr Rgb kGuiBarColour{60, 70, 120}, kGuiWardFloor{51, 178, 77}, kGuiFill{240, 120, 200}, kGuiLitStar{250, 200, 40},
    kGuiUnlitStar{110, 110, 110}, kGuiCelebratedStar{255, 215, 0};

class ShiftGuiEndToEnd : public ::testing::Test {
protected:
    void start(int width, int height) {
        data = KeshE2E::projectData(dir, {.scripts = {"script/dialogs.lua", "script/game_scene.lua",
                                                      "script/rooms/ward.lua", "script/go.lua"},
                                          .width = width,
                                          .height = height});
        KeshTest::writeFile(data + "/script/go.lua", KeshE2E::kStraightToTheShift);
    }

    KeshTest::TempDir dir;
    std::string data;
};

TEST_F(ShiftGuiEndToEnd, TheBarRunsAlongTheBottomAndMovesToTheSideOfAWideWindow) {
    start(1024, 768);
    const KeshTest::RgbPicture classic = KeshE2E::screenshotAfter(dir, data, "20");
    ASSERT_EQ(classic.width, 1024u);
    EXPECT_TRUE(KeshTest::near(classic.pixel(300, 760), kGuiBarColour, 4)) << std::hex << classic.pixel(300, 760);
    EXPECT_TRUE(KeshTest::near(classic.pixel(10, 384), kGuiWardFloor, 4)) << std::hex << classic.pixel(10, 384);

    const KeshTest::RgbPicture wide = KeshE2E::screenshotAfter(dir, data, "20", "frame 5 resize 1920 1080\n");
    ASSERT_EQ(wide.width, 1920u);
    ASSERT_EQ(wide.height, 1080u);
    EXPECT_TRUE(KeshTest::near(wide.pixel(10, 900), kGuiBarColour, 4)) << std::hex << wide.pixel(10, 900);
    EXPECT_TRUE(KeshTest::near(wide.pixel(960, 1075), kGuiWardFloor, 4)) << std::hex << wide.pixel(960, 1075);
    // The bar's panel ends where the room begins.
    const KeshTest::ColourArea panel = findColour(wide, kGuiBarColour);
    EXPECT_LT(panel.right, 300u);
    EXPECT_GT(panel.bottom, 1070u);
}

TEST_F(ShiftGuiEndToEnd, TheLampsPointsLightTheFirstStarAndTheResultsAreSaved) {
    start(512, 384);
    // The lamp stands at (300 .. 332, 130 .. 178) of the 512 x 384 window.
    const std::string click = "frame 20 mousemove 316 154\nframe 21 click 316 154\n";
    struct Shot {
        const char* frames;
        bool filled, lit, celebrated;
    };
    const Shot shots[] = {
        {"24", false, false, false},  // the floater is up, its heart not yet landed
        {"64", true, true, true},     // its points have arrived
        {"130", true, true, false},   // the celebration is over
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string("frame ") + s.frames);
        const KeshTest::RgbPicture picture = KeshE2E::screenshotAfter(dir, data, s.frames, click);
        ASSERT_EQ(picture.width, 512u);
        const KeshTest::ColourArea fill = findColour(picture, kGuiFill, 6);
        EXPECT_EQ(fill.count > 0, s.filled);
        if (s.filled) {
            // From the bar's start (1354 of 2048) up to the first star (1623).
            EXPECT_NEAR(fill.left, 1354 / 4, 2);
            EXPECT_NEAR(fill.right, 1623 / 4, 3);
        }
        EXPECT_EQ(findColour(picture, kGuiLitStar, 6).count > 0, s.lit);
        EXPECT_GT(findColour(picture, kGuiUnlitStar, 6).count, 0) << "the stars still to reach";
        const KeshTest::ColourArea celebrated = findColour(picture, kGuiCelebratedStar, 20);
        EXPECT_EQ(celebrated.count > 500, s.celebrated) << celebrated.count;
        if (s.celebrated) {
            EXPECT_NEAR((celebrated.left + celebrated.right) / 2.0, 256, 4) << "in the middle";
        }
    }

    // The shift ends with the first star: its money, the best score and one
    // shift played are saved.
    const std::string input = dir.path() + "/end.txt", shot = dir.path() + "/end.png";
    KeshTest::writeFile(input, click);
    const auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                        {"--headless", "--frames", "200", "--fixed-step", "50", "--input", input,
                                         "--screenshot", shot},
                                        data, {"KESH_LUA_ERRORS=1", "XDG_DATA_HOME=" + dir.path() + "/xdg"},
                                        KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string saved = KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt");
    for (const char* entry : {"[\"\"] = 50", "[\"hhs\"] = 100", "[\"ntsf\"] = 1"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in " << saved;
}

}  // namespace

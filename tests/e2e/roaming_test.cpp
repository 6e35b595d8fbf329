// The roaming scene in the running program, on the project's reception
// room: its level finds the heroine, shows the room's first area close up
// (the desk at twice its size in the middle of the screen) and draws it.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::near;

TEST(RoamingEndToEnd, TheReceptionShowsItsFirstAreaCloseUp) {
    KeshTest::TempDir dir;
    // The window is half the game's 1024 x 768 units.
    const std::string data = KeshE2E::projectData(
        dir, {.scripts = {"script/dialogs.lua", "script/game_scene.lua", "script/splash.lua",
                          "script/rooms/reception.lua", "script/go.lua"},
              .width = 512,
              .height = 384});
    // The first scene goes to the room scene at once; the quit question
    // that closing the window asks is answered yes as soon as it shows.
    KeshTest::writeFile(data + "/script/go.lua", R"(
        scenes.splash = { class = "Scene", onActivate = function() Kesh.gotoScene(Kesh.createScene("roam")) end }
        dialogs.yes_no = { class = "YesNoDialog", onShow = function(self) self.yes() end }
        levelDesc.onLevelInitialized = function(self) print("hero: " .. tostring(hero and hero.name)) end
    )");
    const std::string shot = dir.path() + "/reception.png";
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                  {"--headless", "--fixed-step", "16", "--frames", "20", "--screenshot", shot}, data,
                                  {"KESH_LUA_ERRORS=1", "XDG_DATA_HOME=" + dir.path() + "/xdg"},
                                  KeshE2E::kHangGuardSeconds);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("hero: hero"), std::string::npos) << r.out;

    const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
    ASSERT_EQ(picture.width, 512u);
    // The desk, 160 x 80 units around the area's centre, at twice its size:
    // 160 x 80 pixels in the middle of the picture.
    const KeshTest::ColourArea desk = findColour(picture, {51, 77, 204});
    ASSERT_GT(desk.count, 0);
    EXPECT_NEAR(desk.right - desk.left + 1, 160, 2);
    EXPECT_NEAR(desk.bottom - desk.top + 1, 80, 2);
    EXPECT_NEAR((desk.left + desk.right + 1) / 2.0, 256, 2);
    EXPECT_NEAR((desk.top + desk.bottom + 1) / 2.0, 192, 2);
    // The heroine stands right of the desk, the plant left of it, and the
    // floor lies around them.
    const KeshTest::ColourArea heroine = findColour(picture, {230, 77, 128});
    ASSERT_GT(heroine.count, 0);
    EXPECT_GT(heroine.left, desk.right);
    const KeshTest::ColourArea plant = findColour(picture, {26, 153, 51});
    ASSERT_GT(plant.count, 0);
    EXPECT_LT(plant.right, desk.left);
    EXPECT_TRUE(near(picture.pixel(20, 370), {140, 115, 77}, 4)) << std::hex << picture.pixel(20, 370);
}

}  // namespace

// The shift scene in the running program: the project's "game" scene
// blueprint, opened from the first scene, builds the level that the room
// script describes in "levelDesc", and the picture shows it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The room's floor (0.2, 0.7, 0.3).
bool isFloor(uint32_t pixel) {
    const int r = pixel >> 16 & 0xff, g = pixel >> 8 & 0xff, b = pixel & 0xff;
    return std::abs(r - 51) <= 3 && std::abs(g - 178) <= 3 && std::abs(b - 77) <= 3;
}

long floorPixels(const KeshTest::RgbPicture& picture) {
    long count = 0;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (isFloor(picture.pixel(x, y))) ++count;
    return count;
}

TEST(GameSceneEndToEnd, TheGameSceneShowsTheRoomsLevel) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::projectData(
        dir, {.scripts = {"script/game_scene.lua", "script/rooms/ward.lua", "script/go.lua"}});
    // The first scene goes to the shift scene at once, which reports its
    // level. Closing the window asks the quit question, answered yes as
    // soon as it shows, so the picture is the level's.
    KeshTest::writeFile(data + "/script/go.lua", R"(
        scenes.splash.onActivate = function() Kesh.gotoScene(Kesh.createScene("game")) end
        scenes.game.onActivate = function(self) print("level " .. tostring(level and level.name)) end
        dialogs.yes_no = { class = "YesNoDialog", onShow = function(self) print("quit?") self.yes() end }
    )");
    auto run = [&](bool withGame, const std::string& shot) {
        if (!withGame) KeshTest::writeFile(data + "/script/rooms/ward.lua", "levelDesc = nil\n");
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--fixed-step", "16", "--frames", "20", "--screenshot", shot},
                                      data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r;
    };

    const std::string shot = dir.path() + "/level.png";
    auto r = run(true, shot);
    EXPECT_NE(r.out.find("level ward"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("quit?"), std::string::npos) << "the game scene's quit question: " << r.out;
    const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
    ASSERT_GT(picture.width, 0u);
    EXPECT_GT(floorPixels(picture), long(picture.width) * picture.height * 8 / 10)
        << "the floor covers the scene but for the room's objects and the interface's bar";
    EXPECT_TRUE(KeshTest::near(picture.pixel(picture.width / 2, picture.height - 3), {60, 70, 120}, 4))
        << "the bar along the bottom: " << std::hex << picture.pixel(picture.width / 2, picture.height - 3);

    // Without a level description the scene stays empty.
    const std::string empty = dir.path() + "/empty.png";
    r = run(false, empty);
    EXPECT_NE(r.out.find("level nil"), std::string::npos) << r.out;
    EXPECT_EQ(floorPixels(KeshTest::readRgbPng(empty)), 0);
}

}  // namespace

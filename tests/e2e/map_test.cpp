// The episode map on the project's data, played through --input: the splash
// leads to the map with its overlay; the overlay's button takes it away,
// Return opens the level start of the selected day, its button leads into
// the shift scene, and a placeholder shift that ends by itself leads back
// to the map.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// Short splash images, so that the map comes after a few frames.
// Says which scene is shown, and the room and animation list the shift was
// queued with; the shift is a placeholder that ends half a second after it
// starts and leads back to the map.
const char* const kWatch = R"(
scenes.map.onActivate = function(self) print("map shown") end
scenes.game.onActivate = function(self)
    print("shift started")
    local entry = animationsList and animationsList[1]
    print("room " .. tostring(levelDesc and levelDesc.name) .. ", list " .. tostring(entry and entry.id))
    local elapsed = 0
    local timer = gameTree:addChild({ class = "GameNode", name = "shift_timer" })
    timer.onTick = function(node, dt)
        elapsed = elapsed + dt
        if elapsed >= 500 then
            node.onTick = nil
            print("shift done")
            Kesh.setTransition("defaultTransition")
            Kesh.gotoScene(Kesh.createScene("map"))
        end
    end
end
)";

// The meadow of the episode page (tools/gen-resource-data.py), and the same
// under the overlay's 60% black.
using KeshE2E::kMeadow;

class MapEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = KeshE2E::projectData(dir_);
        const std::string app = data_ + "/script/Application.lua";
        KeshTest::writeFile(app, KeshE2E::kQuickSplash + KeshTest::readFile(app));
        KeshE2E::replaceIn(app, "{ file = \"script/splash.lua\" }",
                           "{ file = \"script/splash.lua\" }, { file = \"script/watch.lua\" }");
        KeshTest::writeFile(data_ + "/script/watch.lua", kWatch);
        // The first run makes the profile; it has seen the intro, so the
        // splash leads to the map.
        run(2, "");
        KeshE2E::markIntroSeen(playersFile());
    }
    // Runs `frames` frames of 16 ms with the input lines; the screenshot of
    // the last frame goes to shot_. The closing question of a game scene is
    // answered by a second close 3.2 s later.
    KeshTest::RunResult run(int frames, const std::string& input) {
        const std::string file = dir_.path() + "/input.txt";
        KeshTest::writeFile(file, input + "frame " + std::to_string(frames + 200) + " close\n");
        shot_ = dir_.path() + "/shot" + std::to_string(frames) + ".png";
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--frames", std::to_string(frames), "--fixed-step", "16",
                                       "--input", file, "--screenshot", shot_},
                                      data_, {"XDG_DATA_HOME=" + dir_.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("Lua error"), std::string::npos) << r.err;
        return r;
    }
    std::string playersFile() const { return dir_.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt"; }

    KeshTest::TempDir dir_;
    std::string data_;
    std::string shot_;
};

TEST_F(MapEndToEnd, FromTheSplashThroughTheLevelStartIntoAShiftAndBackToTheMap) {
    // The map under its overlay.
    auto r = run(60, "");
    EXPECT_NE(r.out.find("map shown"), std::string::npos) << r.out;
    KeshTest::RgbPicture before = KeshTest::readRgbPng(shot_);
    ASSERT_EQ(before.width, 256u);
    EXPECT_TRUE(KeshTest::near(before.pixel(40, 180), KeshE2E::kMeadowUnderOverlay))
        << std::hex << before.pixel(40, 180);

    // The overlay's PLAY (512, 176 in units: a quarter in pixels); Return,
    // once the corner buttons are back and the map takes input again, for
    // the level start of the selected day; its PLAY (512, 420); the
    // placeholder shift ends by itself, and the map is current again well
    // before the last frame.
    const std::string input =
        "frame 70 click 128 44\n"
        "frame 130 key return\n"
        "frame 150 click 128 105\n";
    r = run(450, input);
    const size_t map = r.out.find("map shown");
    const size_t started = r.out.find("shift started");
    const size_t done = r.out.find("shift done");
    ASSERT_NE(started, std::string::npos) << r.out;
    ASSERT_NE(done, std::string::npos) << r.out;
    EXPECT_LT(map, started);
    EXPECT_NE(r.out.find("room ward, list ep1_1_start", started), std::string::npos)
        << "the day's shift is queued through the episode's animation list: " << r.out;
    EXPECT_NE(r.out.find("map shown", done), std::string::npos) << "back on the map: " << r.out;
    KeshTest::RgbPicture after = KeshTest::readRgbPng(shot_);
    ASSERT_EQ(after.width, 256u);
    EXPECT_TRUE(KeshTest::near(after.pixel(40, 180), kMeadow)) << std::hex << after.pixel(40, 180);
}

}  // namespace

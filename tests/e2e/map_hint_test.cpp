// The episode map's challenge introduction on the project's data: a saved
// profile that has day 3 of episode 1 open sees the hint dialog beside
// that day once the overlay is gone, and a click on the day ends it and
// opens the day's level start; a profile with only the first day open sees
// no hint.

#include <gtest/gtest.h>

#include <string>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The hint's paper (data/script/hints.lua), the level start's
// (data/script/map.lua) and the map's meadow.
constexpr KeshTest::Rgb kHintPaper{255, 247, 178}, kLevelStartPaper{242, 235, 204};
using KeshE2E::kMeadow;

class MapHintEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = KeshE2E::projectData(dir_);
        const std::string app = data_ + "/script/Application.lua";
        KeshTest::writeFile(app, KeshE2E::kQuickSplash + KeshTest::readFile(app));
        // The first run makes the profile; it has seen the intro, so the
        // splash leads to the map.
        run(2);
        KeshE2E::markIntroSeen(playersFile());
    }
    // Sets a number of the saved profile.
    void setSaved(const std::string& key, int value) {
        std::string text = KeshTest::readFile(playersFile());
        Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
        const std::string field = "[\"" + key + "\"] = ";
        const size_t at = text.find(field);
        ASSERT_NE(at, std::string::npos) << text;
        const size_t end = text.find_first_of(",}\n", at + field.size());
        text.replace(at + field.size(), end - at - field.size(), std::to_string(value));
        Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
        KeshTest::writeFile(playersFile(), text);
    }
    // Runs the frames (16 ms each); the overlay's PLAY (512, 176 in units)
    // is clicked at frame 70; the screenshot of the last frame goes to shot_.
    void run(int frames, const std::string& more = "") {
        const std::string input = dir_.path() + "/input.txt";
        KeshTest::writeFile(input, "frame 70 click 128 44\n" + more + "frame " + std::to_string(frames + 200) +
                                       " close\n");
        shot_ = dir_.path() + "/shot" + std::to_string(frames) + ".png";
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--frames", std::to_string(frames), "--fixed-step", "16",
                                       "--input", input, "--screenshot", shot_},
                                      data_, {"XDG_DATA_HOME=" + dir_.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("Lua error"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("MapScene:"), std::string::npos) << r.err;
    }
    // Pixels of the screenshot in the colour.
    int pixels(KeshTest::Rgb colour) {
        KeshTest::RgbPicture shot = KeshTest::readRgbPng(shot_);
        EXPECT_EQ(shot.width, 256u);
        return static_cast<int>(KeshTest::findColour(shot, colour, 3).count);
    }
    std::string playersFile() const { return dir_.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt"; }

    KeshTest::TempDir dir_;
    std::string data_;
    std::string shot_;
};

TEST_F(MapHintEndToEnd, TheFirstChallengeDayIsIntroducedBesideIt) {
    setSaved("_unlockedShift", 3);
    run(120);
    KeshTest::RgbPicture shot = KeshTest::readRgbPng(shot_);
    // The hint's paper above and to the right of day 3 (page units (1024,
    // 560), a pixel for every 8 of them); the meadow elsewhere.
    EXPECT_GT(pixels(kHintPaper), 1500);
    EXPECT_TRUE(KeshTest::near(shot.pixel(170, 55), kHintPaper)) << std::hex << shot.pixel(170, 55);
    EXPECT_TRUE(KeshTest::near(shot.pixel(40, 180), kMeadow)) << std::hex << shot.pixel(40, 180);

    // A click on the day ends the hint and reaches the day: its level start
    // opens.
    run(160, "frame 130 click 128 70\n");
    EXPECT_EQ(pixels(kHintPaper), 0);
    EXPECT_GT(pixels(kLevelStartPaper), 1500);
}

TEST_F(MapHintEndToEnd, NoHintWhileOnlyTheFirstDayIsOpen) {
    run(120);
    EXPECT_EQ(pixels(kHintPaper), 0);
}

}  // namespace

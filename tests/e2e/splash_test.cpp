// The game's splash on the project's data: the branding images fade in and
// out on black, with their subtitles, and lead into the next scene (the
// intro on a new profile's first start, the map for a profile that has seen
// it). The timing is shortened through the splash's own globals so that a
// run takes seconds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// Each image fades in over 10 frames of 16 ms, stays 20 and fades out over
// 10: the k-th image (from 0) is fully shown from frame 40k + 10 to 40k + 30.
const char* const kSplashTiming = "splashFadeTime = 160\nsplashDisplayTime = 320\n";

// The panels of the branding images (tools/gen-resource-data.py), the
// floor of the reception where the intro plays, and the map's first page
// under the overlay the splash opens it with.
constexpr KeshTest::Rgb kBranding1{40, 70, 160}, kBranding3{120, 50, 150}, kStory{170, 90, 30};
constexpr KeshTest::Rgb kIntro{140, 115, 77}, kMap{44, 68, 36}, kBlack{0, 0, 0};

class SplashEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = KeshE2E::projectData(dir_);
        const std::string app = data_ + "/script/Application.lua";
        KeshTest::writeFile(app, kSplashTiming + KeshTest::readFile(app));
    }
    // The picture after `frames` frames. A game scene answers the first
    // close with its quit question; the second, 3.2 s later, ends the game.
    KeshTest::RgbPicture shot(int frames) {
        const std::string png = dir_.path() + "/shot" + std::to_string(frames) + ".png";
        const std::string input = dir_.path() + "/input.txt";
        KeshTest::writeFile(input, "frame " + std::to_string(frames + 200) + " close\n");
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--frames", std::to_string(frames), "--fixed-step", "16",
                                       "--input", input, "--screenshot", png},
                                      data_, {"XDG_DATA_HOME=" + dir_.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        KeshTest::RgbPicture picture = KeshTest::readRgbPng(png);
        EXPECT_EQ(picture.width, 256u);
        return picture;
    }
    std::string playersFile() const { return dir_.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt"; }

    KeshTest::TempDir dir_;
    std::string data_;
};

TEST_F(SplashEndToEnd, ANewProfileSeesTheStoryWithItsSubtitleThenTheIntro) {
    // Fading in: the panel's colour only part of the way up from black.
    KeshTest::RgbPicture p = shot(5);
    ASSERT_GT(p.width, 0u);
    const uint32_t fading = p.pixel(128, 96);
    EXPECT_FALSE(KeshTest::near(fading, kBlack, 10)) << std::hex << fading;
    EXPECT_FALSE(KeshTest::near(fading, kStory, 10)) << std::hex << fading;

    // Fully shown: the story panel in the middle of the black screen (the
    // image is 1024 x 512 at the design width of 2048: half the window's
    // width), the subtitle's white text below its right half.
    p = shot(20);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(KeshTest::near(p.pixel(128, 96), kStory)) << std::hex << p.pixel(128, 96);
    EXPECT_TRUE(KeshTest::near(p.pixel(4, 4), kBlack));
    EXPECT_TRUE(KeshTest::near(p.pixel(128, 40), kBlack)) << "above the panel";
    int white = 0;
    for (unsigned y = 134; y < 146; ++y)
        for (unsigned x = 96; x < 190; ++x) white += KeshTest::near(p.pixel(x, y), {255, 255, 255}, 40);
    EXPECT_GT(white, 20) << "the subtitle";

    // Then the intro in the reception.
    p = shot(60);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(KeshTest::near(p.pixel(10, 10), kIntro)) << std::hex << p.pixel(10, 10);
}

TEST_F(SplashEndToEnd, AProfileThatHasSeenTheIntroSeesEveryImageThenTheMap) {
    shot(2);  // makes the first profile
    KeshE2E::markIntroSeen(playersFile());

    KeshTest::RgbPicture p = shot(20);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(KeshTest::near(p.pixel(128, 96), kBranding1)) << std::hex << p.pixel(128, 96);
    // branding2 at 60, branding3 at 100, branding4 at 140, the story at 180.
    p = shot(100);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(KeshTest::near(p.pixel(128, 96), kBranding3)) << std::hex << p.pixel(128, 96);
    p = shot(180);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(KeshTest::near(p.pixel(128, 96), kStory)) << std::hex << p.pixel(128, 96);
    p = shot(220);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(KeshTest::near(p.pixel(40, 180), kMap, 4)) << std::hex << p.pixel(40, 180);
}

}  // namespace

// The reception's view on the project's data as it is, played from a fresh
// profile through --input: the intro shows the room's start area, the desk
// close up (the heroine at twice her size); a click on the plant pans the
// view out to the whole hall over a second (the heroine at half her size
// at its end, between the two halfway).
//
// Frames are 50 ms. Each run closes the window at its shot's frame and
// answers the quit question YES two frames later, which ends the game: the
// screenshot is the picture then, with the question over the room's middle.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/png_picture.h"

namespace ReceptionPan {

// The heroine's white cap, 27 units wide (tools/art.py), above her dress
// (heroine_look.h) and above the question in every shot.
constexpr KeshTest::Rgb kCap{250, 250, 250};
// The plant at the desk's close-up, from frame 345 (after the intro's film).
const char* const kClickThePlant = "frame 345 mousemove 132 304\nframe 346 click 132 304\n";

struct PanShot {
    int frame;
    bool clicked;
    unsigned minWidth, maxWidth;  // the width of the heroine's cap in pixels
};

void PrintTo(const PanShot& s, std::ostream* out) { *out << "frame " << s.frame; }

class ReceptionPanEndToEnd : public ::testing::TestWithParam<PanShot> {};

TEST_P(ReceptionPanEndToEnd, AClickOnThePlantPansFromTheDeskToTheHall) {
    const PanShot& s = GetParam();
    KeshTest::TempDir dir;
    const std::string shot = dir.path() + "/reception.png", input = dir.path() + "/input.txt";
    // The frame's picture, then the quit question's YES once it has faded in.
    const std::string frame = "frame " + std::to_string(s.frame);
    KeshTest::writeFile(input, std::string(s.clicked ? kClickThePlant : "") + frame + " screenshot " + shot + "\n" +
                                   frame + " close\nframe " + std::to_string(s.frame + 8) + " click 392 450\n");
    const auto r = KeshTest::runProgram(
        KeshTest::gameExecutable(), {"--headless", "--fixed-step", "50", "--input", input}, KeshTest::sourceDir() + "/data",
        {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea dress = KeshE2E::heroineIn(picture).dress;
    ASSERT_GT(dress.count, 0);
    // Above the dress, a little wider than it (she may be walking, seen
    // from the side).
    const unsigned left = dress.left > 20 ? dress.left - 20 : 0, right = std::min(dress.right + 20, 1023u);
    const KeshTest::ColourArea cap =
        KeshTest::findColour(KeshTest::partOf(picture, left, 0, right - left + 1, dress.top), kCap, 3);
    ASSERT_GT(cap.count, 0);
    EXPECT_GE(cap.width(), s.minWidth);
    EXPECT_LE(cap.width(), s.maxWidth);
}

INSTANTIATE_TEST_SUITE_P(Shots, ReceptionPanEndToEnd,
                         ::testing::Values(
                             // The start area: the desk close up, at twice the size.
                             PanShot{344, false, 50, 56},
                             // Halfway out.
                             PanShot{354, true, 18, 56},
                             // The hall: the whole room at half the size.
                             PanShot{369, true, 13, 17}),
                         [](const ::testing::TestParamInfo<PanShot>& info) {
                             return "Frame" + std::to_string(info.param.frame);
                         });

}  // namespace ReceptionPan

// The swipe carousel in the running program (tests/demo/script/swipe.lua): three
// cards in a row, dragged and flicked through the input file, settle on the
// next card; a slow drag springs back, and the Right key steps on through
// the right arrow.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "support/test_support.h"

namespace {

// The window shows four units a pixel. The cards are 400 x 200 units at
// y 284 (pixel rows 71 to 120), edge to edge; the active one stands at
// x 312 to 712 (pixels 78 to 178). The arrows are 48 units square at y 360,
// 40 units inside the screen's edges.
const uint32_t kRed = 0xC83C3C, kGreen = 0x3CAA50, kBlue = 0x3C6ED2, kArrow = 0xE6C83C;
const unsigned kRow = 96;          // a pixel row through the cards and the arrows
const unsigned kLeftArrow = 16;    // 64 units
const unsigned kRightArrow = 240;  // 960 units

using KeshE2E::GameRun;

GameRun runSwipe(const KeshTest::TempDir& dir, const std::string& name, int frames, const std::string& input = "") {
    const std::string data = dir.path() + "/data";
    if (!std::filesystem::exists(data)) KeshE2E::projectData(dir, {.scripts = {"script/swipe.lua"}});
    std::vector<std::string> args = {"--frames", std::to_string(frames)};
    if (!input.empty()) args.insert(args.end(), {"--input", dir.write(name + ".txt", input)});
    GameRun r = KeshE2E::runWithScreenshot(data, args, dir.path() + "/" + name + ".png");
    EXPECT_EQ(r.picture.width, 256u) << name;
    return r;
}

}  // namespace

TEST(SwipeEndToEnd, AFlickSettlesOnTheNextCard) {
    KeshTest::TempDir dir;
    const GameRun before = runSwipe(dir, "before", 15);
    EXPECT_EQ(before.result.out, "");
    EXPECT_EQ(before.picture.pixel(128, kRow), kRed) << "the first card in the middle";
    EXPECT_EQ(before.picture.pixel(200, kRow), kGreen) << "the second beside it";
    EXPECT_EQ(before.picture.pixel(150, kRow), kRed);
    EXPECT_EQ(before.picture.pixel(kRightArrow, kRow), kArrow);
    EXPECT_EQ(before.picture.pixel(kLeftArrow, kRow), before.picture.pixel(0, 0))
        << "nothing to the left: the empty screen";

    // Pressed at 640 units, dragged 160 units left in three frames (80
    // units, 5 units a millisecond, in the last two), released.
    const std::string flick =
        "frame 20 lbuttondown 160 100\nframe 21 mousemove 150 100\nframe 22 mousemove 130 100\n"
        "frame 23 mousemove 110 100\nframe 24 lbuttonup 110 100\n";
    // Before the release the row follows the pointer: the first card
    // begins 160 units (40 pixels) further left.
    const GameRun during = runSwipe(dir, "during", 24, flick);
    EXPECT_EQ(during.picture.pixel(40, kRow), kRed);
    EXPECT_EQ(during.picture.pixel(150, kRow), kGreen);
    EXPECT_EQ(during.result.out, "");

    // 600 ms after the release the second card stands in the middle.
    const GameRun after = runSwipe(dir, "after", 90, flick);
    EXPECT_EQ(after.result.out, "active 1\n");
    EXPECT_EQ(after.picture.pixel(128, kRow), kGreen);
    EXPECT_EQ(after.picture.pixel(40, kRow), kRed);
    EXPECT_EQ(after.picture.pixel(200, kRow), kBlue);
    EXPECT_EQ(after.picture.pixel(kLeftArrow, kRow), kArrow);
    EXPECT_EQ(after.picture.pixel(kRightArrow, kRow), kArrow);
}

TEST(SwipeEndToEnd, ASlowDragSpringsBackAndTheRightKeyStepsOn) {
    KeshTest::TempDir dir;
    // Dragged 120 units left at half a unit a millisecond: no flick, and
    // the first card is still the nearest. Then the Right key.
    std::string input = "frame 20 lbuttondown 160 100\n";
    for (int i = 1; i <= 15; ++i)
        input += "frame " + std::to_string(20 + i) + " mousemove " + std::to_string(160 - 2 * i) + " 100\n";
    input += "frame 36 lbuttonup 130 100\nframe 80 key right\n";
    const GameRun r = runSwipe(dir, "keys", 130, input);
    EXPECT_EQ(r.result.out, "active 1\n");
    EXPECT_EQ(r.picture.pixel(128, kRow), kGreen);
    EXPECT_EQ(r.picture.pixel(200, kRow), kBlue);
}

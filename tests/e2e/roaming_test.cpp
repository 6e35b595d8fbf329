// The roaming scene on the project's data as it is: a new player's intro
// plays in the reception, whose level shows the room's first area close up
// (the desk at twice its size in the middle of the screen) with the
// heroine and the plant beside the desk.
//
// Frames are 50 ms: the intro has begun by frame 95.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::near;

TEST(RoamingEndToEnd, TheReceptionShowsItsFirstAreaCloseUp) {
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture = KeshE2E::playTheData(dir, "reception", 95, "").picture;
    ASSERT_EQ(picture.width, 1024u);
    // The desk, 160 x 80 units around the area's centre, at twice its size:
    // 320 x 160 pixels in the middle of the picture.
    const KeshTest::ColourArea desk = findColour(picture, {51, 77, 204});
    ASSERT_GT(desk.count, 0);
    EXPECT_NEAR(desk.right - desk.left + 1, 320, 2);
    EXPECT_NEAR(desk.bottom - desk.top + 1, 160, 2);
    EXPECT_NEAR((desk.left + desk.right + 1) / 2.0, 512, 2);
    EXPECT_NEAR((desk.top + desk.bottom + 1) / 2.0, 384, 2);
    // The heroine stands right of the desk, the plant left of it, and the
    // floor lies around them.
    const KeshTest::ColourArea heroine = findColour(picture, {230, 77, 128});
    ASSERT_GT(heroine.count, 0);
    EXPECT_GT(heroine.left, desk.right);
    const KeshTest::ColourArea plant = findColour(picture, {26, 153, 51});
    ASSERT_GT(plant.count, 0);
    EXPECT_LT(plant.right, desk.left);
    EXPECT_TRUE(near(picture.pixel(40, 740), {140, 115, 77}, 4)) << std::hex << picture.pixel(40, 740);
}

}  // namespace

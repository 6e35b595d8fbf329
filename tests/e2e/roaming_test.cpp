// The roaming scene on the project's data as it is: a new player's intro
// plays in the reception, whose level shows the room's first area close up
// (the desk at twice its size in the middle of the screen) with the
// heroine and the plant beside the desk, all the game's own pictures.
//
// Frames are 50 ms: after the intro's film the heroine has arrived by
// frame 335.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::near;

TEST(RoamingEndToEnd, TheReceptionShowsItsFirstAreaCloseUp) {
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture = KeshE2E::playTheData(dir, "reception", 335, "").picture;
    ASSERT_EQ(picture.width, 1024u);
    // The desk's wooden front, 224 x 78 units below the area's centre, at
    // twice its size: 448 x 156 pixels in the middle of the picture's
    // lower half.
    const KeshTest::ColourArea desk = findColour(KeshTest::partOf(picture, 0, 384, 1024, 384), {170, 110, 60});
    ASSERT_GT(desk.count, 0);
    EXPECT_NEAR(desk.width(), 448, 3);
    EXPECT_NEAR(desk.height(), 155, 3);
    EXPECT_NEAR((desk.left + desk.right + 1) / 2.0, 512, 2);
    EXPECT_NEAR(desk.top + 384, 421, 2);
    // The heroine stands right of the desk, the plant left of it, and the
    // floor lies around them.
    const KeshE2E::HeroineLook heroine = KeshE2E::heroineIn(picture);
    ASSERT_GT(heroine.dress.count, 0);
    EXPECT_GT(heroine.dress.left, desk.right);
    const KeshTest::ColourArea plant = findColour(picture, {30, 110, 30});
    ASSERT_GT(plant.count, 0);
    EXPECT_LT(plant.right, desk.left);
    EXPECT_TRUE(near(picture.pixel(40, 740), {140, 115, 77}, 4)) << std::hex << picture.pixel(40, 740);
}

}  // namespace

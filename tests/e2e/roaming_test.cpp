// The roaming scene on the project's data as it is: a new player's intro
// plays in the reception, whose level shows the room's first area close up
// (the desk at twice its size in the middle of the screen) with the
// heroine and the plant beside the desk, all the game's own pictures.
//
// Frames are 50 ms: after the intro's film the heroine walks in from the
// right and stands beside the desk by frame 355.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::near;

TEST(RoamingEndToEnd, TheReceptionShowsItsFirstAreaCloseUp) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 360;
    // The room's view and, in the level's units, the desk's, the heroine's
    // and the plant's edges.
    const KeshE2E::Watch watch{.frames = {play.frames},
                               .values = {{"scene", "scene()"},
                                          {"zoom", "zoom()"},
                                          {"deskLeft", "room():getObject('desk').left"},
                                          {"deskRight", "room():getObject('desk').right"},
                                          {"heroLeft", "room():getCharacter('hero').left"},
                                          {"plantRight", "room():getObject('plant').right"}}};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "reception", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(play.frames, "scene"), "roam");
    EXPECT_EQ(seen.text(play.frames, "zoom"), "2") << "the first area close up";
    // The heroine stands right of the desk, the plant left of it.
    EXPECT_GT(seen.number(play.frames, "heroLeft"), seen.number(play.frames, "deskRight"));
    EXPECT_LT(seen.number(play.frames, "plantRight"), seen.number(play.frames, "deskLeft"));

    const KeshTest::RgbPicture& picture = run.picture;
    ASSERT_EQ(picture.width, 1024u);
    // The desk's wooden front, 224 x 78 units below the area's centre, at
    // twice its size: 448 x 156 pixels in the middle of the picture's
    // lower half; the floor lies around it.
    const KeshTest::ColourArea desk = findColour(KeshTest::partOf(picture, 0, 384, 1024, 384), {170, 110, 60});
    ASSERT_GT(desk.count, 0);
    EXPECT_NEAR(desk.width(), 448, 3);
    EXPECT_NEAR(desk.height(), 155, 3);
    EXPECT_NEAR((desk.left + desk.right + 1) / 2.0, 512, 2);
    EXPECT_NEAR(desk.top + 384, 421, 2);
    EXPECT_TRUE(near(picture.pixel(40, 740), {140, 115, 77}, 4)) << std::hex << picture.pixel(40, 740);
}

}  // namespace

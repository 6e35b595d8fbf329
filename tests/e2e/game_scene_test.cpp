// The shift scene in the ward's first shift, played from a new player's
// start on the project's data as it is: the "game" scene builds the level
// that the ward's room script describes, under the interface's bar along
// the bottom; closing the window asks the quit question over the level,
// and closing it again more than three seconds later ends the game.
//
// Frames are 50 ms, counted from the shift's first frame.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The room's floor (0.2, 0.7, 0.3), the bar and the question's panel.
constexpr KeshTest::Rgb kSceneFloor{51, 178, 77}, kSceneBar{60, 70, 120}, kSceneQuestion{242, 235, 204};

TEST(GameSceneEndToEnd, TheGameSceneShowsTheRoomsLevelAndAsksBeforeTheGameEnds) {
    KeshTest::TempDir dir;
    // The close in the shift's fifth frame asks; the close at the frame
    // limit, 65 frames later, ends the game: the picture is the question's.
    const KeshTest::RgbPicture picture = KeshE2E::playTheShift(dir, "quit", 70, "frame 5 close\n").picture;
    ASSERT_EQ(picture.width, 1024u);
    // The question's panel, 560 x 300 units, in the middle of the screen.
    const KeshTest::ColourArea question = KeshTest::findColour(picture, kSceneQuestion);
    ASSERT_GT(question.count, 0) << "the quit question";
    EXPECT_NEAR((question.left + question.right) / 2.0, 512, 2);
    EXPECT_NEAR((question.top + question.bottom) / 2.0, 384, 2);
    EXPECT_EQ(question.width(), 560u);
    EXPECT_EQ(question.height(), 300u);
    // Around it the level: the floor covers the scene but for the room's
    // objects, the question and the interface's bar along the bottom.
    EXPECT_GT(KeshTest::findColour(picture, kSceneFloor, 3).count, long(picture.width) * picture.height * 6 / 10);
    EXPECT_TRUE(KeshTest::near(picture.pixel(picture.width / 2, picture.height - 3), kSceneBar, 4))
        << "the bar along the bottom: " << std::hex << picture.pixel(picture.width / 2, picture.height - 3);
}

}  // namespace

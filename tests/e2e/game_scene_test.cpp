// The shift scene in the ward's first shift, played from a saved profile
// on the project's data as it is: the "game" scene builds the level
// that the ward's room script describes, under the interface's bar along
// the bottom; closing the window asks the quit question over the level,
// and closing it again more than three seconds later ends the game. A close
// while the screen fades into the shift is asked once the shift is there.
//
// Frames are 50 ms, counted from the shift's first frame.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

// The room's floor (0.2, 0.7, 0.3) with its tiles' seams and the wall
// behind it, the bar, the question's panel, the bar's text and the
// heroine's tray.
constexpr KeshTest::Rgb kSceneFloor{51, 178, 77}, kSceneSeam{38, 140, 61}, kSceneWall{237, 230, 194},
    kSceneBar{60, 70, 120}, kSceneQuestion{242, 235, 204}, kSceneBarText{242, 242, 230}, kSceneTray{160, 160, 170};

// A colour under the question, which darkens what lies beneath it to half.
constexpr KeshTest::Rgb underQuestion(KeshTest::Rgb c) { return {c.r / 2, c.g / 2, c.b / 2}; }

// The pixels of the room's floor and wall under the question.
long roomUnderQuestion(const KeshTest::RgbPicture& picture) {
    long n = 0;
    for (const KeshTest::Rgb c : {kSceneFloor, kSceneSeam, kSceneWall})
        n += KeshTest::findColour(picture, underQuestion(c), 3).count;
    return n;
}

TEST(GameSceneEndToEnd, TheGameSceneShowsTheRoomsLevelAndAsksBeforeTheGameEnds) {
    KeshTest::TempDir dir;
    // The close in the shift's fifth frame asks; the close at the frame
    // limit, 65 frames later, ends the game: the picture is the question's.
    KeshE2E::Play play;
    play.frames = 70;
    play.input = "frame 5 close\n";
    play.shots = {4};
    KeshE2E::observe(dir, play,
                     {.frames = {4, 10, 70},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"}, {"level", "level():getName()"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "quit", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(4, "shown"), "game:") << "the shift scene";
    EXPECT_EQ(seen.text(4, "level"), "ward") << "the ward's level";
    EXPECT_EQ(seen.text(10, "shown"), "game:QUESTION_QUIT") << "the close asks";
    EXPECT_EQ(seen.text(70, "shown"), "game:QUESTION_QUIT") << "still asking at the frame limit";
    const KeshTest::RgbPicture& picture = run.picture;
    ASSERT_EQ(picture.width, 1024u);
    // The question's panel, 560 units wide and 200 high with one line of
    // its message more, in the middle of the screen.
    const KeshTest::ColourArea question = KeshTest::findColour(picture, kSceneQuestion);
    ASSERT_GT(question.count, 0) << "the quit question";
    EXPECT_NEAR((question.left + question.right) / 2.0, 512, 2);
    EXPECT_NEAR((question.top + question.bottom) / 2.0, 384, 2);
    EXPECT_EQ(question.width(), 560u);
    EXPECT_GT(question.height(), 210u);
    EXPECT_LT(question.height(), 240u);
    // Around it the level, darkened: the floor and the wall cover the scene
    // but for the room's objects, the question and the interface's bar along the bottom.
    EXPECT_GT(roomUnderQuestion(picture), long(picture.width) * picture.height * 6 / 10);
    EXPECT_TRUE(KeshTest::near(picture.pixel(picture.width / 2, picture.height - 3), underQuestion(kSceneBar), 4))
        << "the bar along the bottom: " << std::hex << picture.pixel(picture.width / 2, picture.height - 3);
    // The bar's left end before the question: the MENU button's text, then
    // the tray beside it, not over it.
    const KeshTest::RgbPicture& level = run.shots.at(4);
    ASSERT_EQ(level.width, 1024u);
    const KeshTest::RgbPicture barStart = KeshTest::partOf(level, 0, level.height - 80, 300, 80);
    const KeshTest::ColourArea menu = KeshTest::findColour(barStart, kSceneBarText, 12),
                               tray = KeshTest::findColour(barStart, kSceneTray);
    ASSERT_GT(menu.count, 0) << "MENU";
    ASSERT_GT(tray.count, 0) << "the tray";
    EXPECT_LT(menu.right, tray.left);
}

TEST(GameSceneEndToEnd, AClosedWindowWhileTheShiftLoadsAsksOverTheShiftAndYesEndsTheGame) {
    KeshTest::TempDir dir;
    // The close comes while the screen fades to black after the level
    // start's Return, 70 frames before the shift is there. The question's
    // YES ends the game: no frame limit, the game must end by itself.
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen);
    const int first = KeshE2E::kShiftsFirstFrame;
    KeshE2E::Play play;
    play.input = KeshE2E::kIntoTheShift + "frame " + std::to_string(first - 60) + " close\nframe " +
                 std::to_string(first + 30) + " click 392 450\n";
    KeshE2E::observe(dir, play,
                     {.frames = {first - 50, first + 29}, .values = {{"shown", "scene() .. ':' .. dialogs()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "closed", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(first - 50, "shown").find("QUESTION_QUIT"), std::string::npos) << "not asked while it loads";
    EXPECT_EQ(seen.text(first + 29, "shown"), "game:QUESTION_QUIT") << "asked over the shift";
    const KeshTest::RgbPicture& picture = run.picture;
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea question = KeshTest::findColour(picture, kSceneQuestion);
    ASSERT_GT(question.count, 0) << "the quit question";
    EXPECT_NEAR((question.left + question.right) / 2.0, 512, 2);
    EXPECT_GT(roomUnderQuestion(picture), long(picture.width) * picture.height * 6 / 10) << "over the shift";
}

}  // namespace

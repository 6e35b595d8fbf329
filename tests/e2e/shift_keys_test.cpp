// Escape in a shift, on the project's data as it is from a new player's
// start through --input (the first shift in the clinic; frames of 100 ms,
// counted from the shift's first frame): it opens the shift's menu; in the
// menu's question "leave this shift for the map?" it answers NO and leaves
// the menu open; then it closes the menu. The window's close box asks
// whether to quit, and Escape answers NO there too: the shift goes on.

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace ShiftKeysE2E {

using KeshTest::near;
using KeshTest::Rgb;

// The colours the data draws them in: the clinic's wall, the menu's paper
// and a question's paper. The point of the wall that the menu's paper
// covers (a question darkens it), and one of the question's box clear of
// its text.
constexpr Rgb kWall{176, 207, 199}, kMenuPaper{242, 232, 205}, kQuestionPaper{242, 235, 204};
constexpr int kWallX = 300, kWallY = 100, kBoxX = 250, kBoxY = 290;
// The menu's MAP.
constexpr int kMapX = 311, kMapY = 200;

// What a frame shows, and the input before it.
struct Step {
    int frame;
    std::string input;
    const char* what;
    const Rgb *wall, *box;  // what the two points show, where it matters
};

TEST(ShiftKeysEndToEnd, EscapeOpensTheMenuAnswersNoToItsQuestionsAndClosesIt) {
    auto key = [](int f) { return "frame " + std::to_string(f) + " key escape\n"; };
    const Step steps[] = {
        {30, key(20), "Escape: the menu", &kMenuPaper, nullptr},
        {40, KeshE2E::clickAt(32, kMapX, kMapY), "its MAP: the question over the menu", nullptr, &kQuestionPaper},
        {50, key(42), "Escape: NO, the menu again", &kMenuPaper, nullptr},
        {60, key(52), "Escape: the menu closed", &kWall, nullptr},
        {70, "frame 62 close\n", "the close box: the quit question", nullptr, &kQuestionPaper},
        {80, key(72), "Escape: NO, the shift again", &kWall, nullptr},
    };
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = std::end(steps)[-1].frame;
    for (const Step& s : steps) {
        play.input += s.input;
        play.shots.push_back(s.frame);
    }
    const KeshE2E::GameRun run = KeshE2E::playTheFirstShift(dir, "keys", play);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const KeshTest::RgbPicture& shot = run.shots.at(s.frame);
        if (s.wall) {
            EXPECT_TRUE(near(shot.pixel(kWallX, kWallY), *s.wall)) << std::hex << shot.pixel(kWallX, kWallY);
        }
        if (s.box) {
            EXPECT_TRUE(near(shot.pixel(kBoxX, kBoxY), *s.box)) << std::hex << shot.pixel(kBoxX, kBoxY);
        }
    }
}

}  // namespace ShiftKeysE2E

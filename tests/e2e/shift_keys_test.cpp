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
#include "e2e/observer.h"

namespace ShiftKeysE2E {

// The menu's MAP.
constexpr int kMapX = 311, kMapY = 200;

// What a frame shows (the scene and its open dialogs), and the input
// before it.
struct Step {
    int frame;
    std::string input;
    const char* shown;
};

TEST(ShiftKeysEndToEnd, EscapeOpensTheMenuAnswersNoToItsQuestionsAndClosesIt) {
    auto key = [](int f) { return "frame " + std::to_string(f) + " key escape\n"; };
    const Step steps[] = {
        {30, key(20), "game:main_menu"},                                       // Escape: the menu
        {40, KeshE2E::clickAt(32, kMapX, kMapY), "game:main_menu,GOTO_MAP"},  // its MAP: the question over it
        {50, key(42), "game:main_menu"},                                       // Escape: NO, the menu again
        {60, key(52), "game:"},                                                // Escape: the menu closed
        {70, "frame 62 close\n", "game:QUESTION_QUIT"},                        // the close box: the quit question
        {80, key(72), "game:"},                                                // Escape: NO, the shift again
    };
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = std::end(steps)[-1].frame;
    KeshE2E::Watch watch{.values = {{"shown", "scene() .. ':' .. dialogs()"}},
                         .offset = KeshE2E::shiftOffset(KeshE2E::kFirstShiftsFirstFrame, play.stepMs)};
    for (const Step& s : steps) {
        play.input += s.input;
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheFirstShift(dir, "keys", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const Step& s : steps) EXPECT_EQ(seen.text(s.frame, "shown"), s.shown) << "frame " << s.frame;
}

}  // namespace ShiftKeysE2E

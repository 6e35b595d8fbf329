// A shift in the running program: the ward's level brings in its two
// visitors at the times of its triggers, tells that the shift is over when
// its clock runs out and shows the shift's result a second later; without
// the first star, the result's continue (Return) plays the first shift
// again from the start.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The colours of the ward's two visitors, the closing notice and the
// result's panel (data/script/rooms/ward.lua, data/script/dialogs.lua).
constexpr KeshTest::Rgb kFirstVisitor{204, 102, 0}, kSecondVisitor{102, 0, 204}, kNotice{51, 51, 153},
    kResult{242, 217, 102};

TEST(ShiftEndToEnd, TriggersBringTheVisitorsOnTimeTheShiftClosesAndContinueStartsItAgain) {
    KeshTest::TempDir dir;
    // The first scene goes to the shift scene at once, with the game's
    // dialogs and the episodes' rooms.
    const std::string data = KeshE2E::projectData(
        dir, {.scripts = {"script/dialogs.lua", "script/map.lua", "script/game_scene.lua", "script/rooms/ward.lua",
                          "script/go.lua"},
              .width = 512,
              .height = 384});
    KeshTest::writeFile(data + "/script/go.lua", KeshE2E::kStraightToTheShift);

    // Frames of 50 ms: the visitors come 2 s and 4 s into the shift, which
    // closes 3 s after the second; its result follows a second later.
    struct Shot {
        const char* frames;
        const char* input;
        bool first, second, notice, result;
    };
    const Shot shots[] = {
        {"30", "", false, false, false, false},
        {"60", "", true, false, false, false},
        {"120", "", true, true, false, false},
        {"150", "", true, true, true, false},
        {"190", "", true, true, true, true},
        // Continue, with no star: the first shift again, from nothing.
        {"215", "frame 200 key return\n", false, false, false, false},
        {"260", "frame 200 key return\n", true, false, false, false},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(std::string("frame ") + s.frames);
        const KeshTest::RgbPicture picture = KeshE2E::screenshotAfter(dir, data, s.frames, s.input);
        ASSERT_EQ(picture.width, 512u);
        EXPECT_EQ(KeshTest::findColour(picture, kFirstVisitor).count > 0, s.first);
        EXPECT_EQ(KeshTest::findColour(picture, kSecondVisitor).count > 0, s.second);
        EXPECT_EQ(KeshTest::findColour(picture, kNotice).count > 0, s.notice);
        EXPECT_EQ(KeshTest::findColour(picture, kResult).count > 0, s.result);
    }
}

}  // namespace

// A shift played on the project's data as it is, from a fresh profile
// through --input: the intro's click, Return for the level start and Return
// into the ward's shift. The ward's level brings in its two visitors at the
// times of its triggers (two and four seconds into the shift), tells that
// the shift is over when its clock runs out three seconds after the second
// and shows the shift's result a second later; without the first star, the
// result's continue (Return) plays the first shift again from the start.
//
// Frames are 50 ms, counted from the shift's first frame. The screenshot is
// the picture at the frame limit: the window's close there opens the quit
// question, which holds the level where it is, and the second close ends
// the game.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;

// The colours of the ward's two visitors, the closing notice and the
// result's panel (data/script/rooms/ward.lua, data/script/dialogs.lua).
constexpr KeshTest::Rgb kWardFirstVisitor{204, 102, 0}, kWardSecondVisitor{102, 0, 204}, kWardNotice{51, 51, 153},
    kWardResult{242, 217, 102};

// The result's continue (the result opens in the shift's frame 162).
const char* const kResultsContinue = "frame 170 key return\n";

struct WardShot {
    int frames;
    bool continued;  // the result's continue was pressed
    bool first, second, notice, result;
};

void PrintTo(const WardShot& s, std::ostream* out) {
    *out << "frame " << s.frames << (s.continued ? " after continue" : "");
}

class ShiftEndToEnd : public ::testing::TestWithParam<WardShot> {};

TEST_P(ShiftEndToEnd, TheWardsShiftShowsWhatItsClockHasReached) {
    const WardShot& s = GetParam();
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture =
        KeshE2E::playTheShift(dir, "shift", s.frames, s.continued ? kResultsContinue : "").picture;
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea first = findColour(picture, kWardFirstVisitor),
                               second = findColour(picture, kWardSecondVisitor);
    EXPECT_EQ(first.count > 0, s.first);
    EXPECT_EQ(second.count > 0, s.second);
    // Each where its trigger puts it.
    if (first.count > 0) {
        EXPECT_NEAR(first.left, 300, 1);
    }
    if (second.count > 0) {
        EXPECT_NEAR(second.left, 780, 1);
    }
    EXPECT_EQ(findColour(picture, kWardNotice).count > 0, s.notice);
    EXPECT_EQ(findColour(picture, kWardResult).count > 0, s.result);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, ShiftEndToEnd,
    ::testing::Values(
        // The shift's clock at 1.5 s, 2.5 s, 4.5 s; closed at 7 s; the result at 8.1 s.
        WardShot{30, false, false, false, false, false}, WardShot{50, false, true, false, false, false},
        WardShot{90, false, true, true, false, false}, WardShot{145, false, true, true, true, false},
        WardShot{168, false, true, true, true, true},
        // Continue, with no star: the first shift again, from nothing; its clock runs
        // from frame 240.
        WardShot{270, true, false, false, false, false}, WardShot{290, true, true, false, false, false}),
    [](const ::testing::TestParamInfo<WardShot>& info) {
        return std::string(info.param.continued ? "Again" : "First") + "AtShiftFrame" + std::to_string(info.param.frames);
    });

}  // namespace

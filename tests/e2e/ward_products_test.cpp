// The ward's dispensers, played on the project's data as it is from a fresh
// profile through --input (the intro's click, Return, Return into the
// ward's first shift, as in the shift's own test): a click on the jar of
// pills throws a copy of its picture on an arc to the heroine's tray over
// the bar, where the pill's icon lies once it has landed.
//
// Frames are 50 ms; the screenshot is the last picture shown.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;

// The data's colours (tools/gen-resource-data.py): the jar of pills, the
// tray, the pill's icon.
constexpr KeshTest::Rgb kPillsJar{140, 40, 40}, kTray{160, 160, 170}, kPillIcon{255, 140, 0};

// Into the first shift (its clock runs from frame 310); the jar of pills
// stands at (700, 300) - (764, 364), the tray over the bar's left end.
const char* const kIntoTheFirstShift = "frame 130 click 512 384\nframe 220 key return\nframe 240 key return\n";
const char* const kThrowThePills = "frame 320 click 732 332\n";

struct ThrowShot {
    int frames;
    bool flying;  // the copy is on its way, neither at the jar nor on the tray
    bool landed;  // the pill's icon lies on the tray
};

void PrintTo(const ThrowShot& s, std::ostream* out) { *out << "frame " << s.frames; }

class WardThrowEndToEnd : public ::testing::TestWithParam<ThrowShot> {};

TEST_P(WardThrowEndToEnd, TheJarsCopyFliesToTheTrayAndItsIngredientLandsThere) {
    const ThrowShot& s = GetParam();
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture =
        KeshE2E::playTheData(dir, "throw", s.frames, std::string(kIntoTheFirstShift) + kThrowThePills).picture;
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea tray = findColour(picture, kTray);
    ASSERT_GT(tray.count, 0u);
    EXPECT_GT(tray.top, 650u) << "over the bar";
    // The copy in the picture's own colour (the jar itself glows under the
    // cursor): above the tray, left of the jar.
    const KeshTest::ColourArea copy = findColour(picture, kPillsJar);
    EXPECT_EQ(copy.count > 0, s.flying);
    if (s.flying) {
        EXPECT_LT(copy.right, 700u);
        EXPECT_LT(copy.bottom, tray.top);
    }
    const KeshTest::ColourArea icon = findColour(picture, kPillIcon);
    EXPECT_EQ(icon.count > 0, s.landed);
    if (s.landed) {
        EXPECT_GE(icon.left, tray.left);
        EXPECT_LE(icon.right, tray.right);
        EXPECT_GE(icon.top, tray.top);
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, WardThrowEndToEnd,
                         ::testing::Values(ThrowShot{326, true, false}, ThrowShot{336, false, true}),
                         [](const ::testing::TestParamInfo<ThrowShot>& info) {
                             return "AtFrame" + std::to_string(info.param.frames);
                         });

}  // namespace

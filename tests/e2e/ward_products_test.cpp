// The ward's dispensers, played on the project's data as it is through
// --input in the ward's first shift (playTheShift): a click on the jar of
// pills throws a copy of its picture on an arc to the heroine's tray over
// the bar, where the pill's icon lies once it has landed.
//
// Frames are 100 ms, counted from the shift's first frame; one run serves
// both shots.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;

// The data's colours (tools/gen-resource-data.py): the jar of pills, the
// tray, the pill's icon.
constexpr KeshTest::Rgb kPillsJar{140, 40, 40}, kTray{160, 160, 170}, kPillIcon{255, 140, 0};

// The jar of pills stands at (700, 300) - (764, 364), the tray over the
// bar's left end.
const char* const kThrowThePills = "frame 5 click 732 332\n";

struct ThrowShot {
    int frame;
    bool flying;  // the copy is on its way, neither at the jar nor on the tray
    bool landed;  // the pill's icon lies on the tray
};

const ThrowShot kThrowShots[] = {{8, true, false}, {20, false, true}};

TEST(WardThrowEndToEnd, TheJarsCopyFliesToTheTrayAndItsIngredientLandsThere) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kThrowShots[std::size(kThrowShots) - 1].frame;
    play.input = kThrowThePills;
    play.stepMs = 100;
    for (const ThrowShot& s : kThrowShots) play.shots.push_back(s.frame);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "throw", play);
    for (const ThrowShot& s : kThrowShots) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea tray = findColour(picture, kTray);
        ASSERT_GT(tray.count, 0u);
        EXPECT_GT(tray.top, 650u) << "over the bar";
        // The copy in the picture's own colour (the jar itself glows under
        // the cursor): above the tray, left of the jar.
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
}

}  // namespace

// The ward's checkout desk and tray, played on the project's data as it is
// from a fresh profile through --input (frames of 50 ms counted from the
// shift's first frame).
//
// Checkout: a click on Ann and then on the desk sends her to the desk's
// queue, and Bo likewise; a click on the desk with nobody selected sends
// the heroine behind it, where she checks Ann and then Bo out: Ann's
// hearts fly to the score bar, and Bo, the second of the stint, brings a
// combo heart that flies from him under a "+1 COMBO" floater. Checked out,
// both walk off to the door at the room's left.
//
// Tray: two clicks on the jar of pills put two pills on the tray; a click
// on the first takes it off in a puff (grey rings over the fading icon),
// and the second slides into its place.
//
// Each scenario is one run whose shots are kept along the way.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py): Bo, the heroine at the
// desk, a heart's core, the pill's icon and the puff.
constexpr Rgb kDeskAnn{230, 150, 0}, kDeskBo{0, 150, 230}, kDeskNurse{250, 210, 120}, kDeskHeart{220, 40, 70}, kTrayPill{255, 140, 0},
    kTrayPuff{128, 128, 128};

// Ann, then Bo, to the desk; then the desk alone, for the heroine.
const char* const kToTheDesk =
    "frame 5 mousemove 180 575\nframe 6 click 180 575\nframe 7 mousemove 560 440\nframe 8 click 560 440\n"
    "frame 15 mousemove 260 575\nframe 16 click 260 575\nframe 17 mousemove 560 440\nframe 18 click 560 440\n"
    "frame 22 click 560 440\nframe 23 mousemove 900 100\n";

// Near-white pixels (a floater's letters) in the box.
long floaterLettersIn(const KeshTest::RgbPicture& picture, unsigned left, unsigned top, unsigned right, unsigned bottom) {
    long count = 0;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = left; x < right; ++x) {
            const uint32_t p = picture.pixel(x, y);
            if ((p >> 16 & 0xff) > 200 && (p >> 8 & 0xff) > 200 && (p & 0xff) > 200) ++count;
        }
    return count;
}

// One run, three shots: the heroine at work behind the desk (frame 60),
// Bo's combo heart on its way with the floater over him (frame 68; a shot
// keeps the picture drawn before its frame), and both checked out, on
// their way to the door (frame 76).
TEST(WardCheckoutEndToEnd, TheHeroineChecksTheQueueOutTheSecondPatientBringsAComboHeartAndBothLeave) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 76;
    play.input = kToTheDesk;
    play.shots = {60, 68, 76};
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "checkout", play);
    for (const auto& [frame, picture] : run.shots) {
        SCOPED_TRACE("shift frame " + std::to_string(frame));
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea bo = findColour(picture, kDeskBo);
        const KeshTest::ColourArea heart = findColour(picture, kDeskHeart);
        if (frame == 76) {
            // Both left of the desk's queue (its last place's left at 300),
            // walking at the door's height.
            const KeshTest::ColourArea ann = findColour(picture, kDeskAnn);
            for (const KeshTest::ColourArea* leaving : {&ann, &bo}) {
                ASSERT_GT(leaving->count, 0u);
                EXPECT_LT(leaving->right, 300u);
                EXPECT_GT(leaving->left, 20u) << "not out yet";
                EXPECT_NEAR(leaving->bottom, 479, 2);
            }
            continue;
        }
        const bool comboShown = frame == 68;
        // Bo waits second in the desk's queue, left of the desk.
        EXPECT_NEAR(bo.left, 350, 2);
        EXPECT_NEAR(bo.bottom, 449, 2);
        const KeshTest::ColourArea nurse = findColour(picture, kDeskNurse);
        const long letters = floaterLettersIn(picture, bo.left - 25, bo.top - 10, bo.right + 5, bo.top + 10);
        if (!comboShown) {
            EXPECT_GT(nurse.count, 0u) << "at work behind the desk";
            EXPECT_NEAR(nurse.left, 480, 2);
            EXPECT_GT(heart.count, 0u) << "Ann's hearts on their way to the bar";
            EXPECT_EQ(letters, 0) << "no combo before the second patient";
            continue;
        }
        EXPECT_GT(heart.count, 0u);
        EXPECT_LT(heart.bottom, 650u) << "on its way to the bar";
        EXPECT_GT(heart.left, bo.right) << "from Bo";
        EXPECT_GT(letters, 20) << "the combo's floater over Bo";
    }
}

// Two pills thrown on the tray, then the first clicked off.
const char* const kTwoPillsAndOneOff =
    "frame 10 click 732 332\nframe 14 click 732 332\nframe 15 mousemove 900 100\n"
    "frame 31 mousemove 125 738\nframe 32 click 125 738\nframe 33 mousemove 900 100\n";

// One run, two shots: the puff over the first slot while the second pill
// waits in its own (frame 34), then the second pill slid into the first
// slot (frame 42).
TEST(WardTrayEndToEnd, AClickTakesAProductOffInAPuffAndTheNextSlidesIntoItsPlace) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 42;
    play.input = kTwoPillsAndOneOff;
    play.shots = {34, 42};
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "tray", play);
    for (const auto& [frame, picture] : run.shots) {
        SCOPED_TRACE("shift frame " + std::to_string(frame));
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea puff = findColour(picture, kTrayPuff, 2);
        // The pills at full colour: the second, and after the puff the only one.
        const KeshTest::ColourArea pill = findColour(picture, kTrayPill);
        ASSERT_GT(pill.count, 0u);
        EXPECT_GT(pill.top, 700u) << "on the tray";
        if (frame == 34) {
            EXPECT_GT(puff.count, 0u);
            EXPECT_LT(puff.right, 150u) << "over the first slot";
            EXPECT_NEAR(pill.left, 152, 2) << "the second waits in its slot";
        } else {
            EXPECT_EQ(puff.count, 0u);
            EXPECT_NEAR(pill.left, 103, 2) << "slid into the first slot";
            EXPECT_LT(pill.right, 145u) << "one pill left";
        }
    }
}

}  // namespace

// The ward's checkout desk and tray, played on the project's data as it is
// from a saved profile through --input (frames of 50 ms counted from the
// shift's first frame).
//
// Checkout: Ann, Bo and then Cy, each clicked and sent to the examination
// table once it is free, are examined there and, with nothing left to
// treat, walk to the desk's queue by themselves. A click on the desk with
// nobody selected sends the heroine behind it, where she checks them out
// one by one: their hearts fly to the score bar, Bo, the second of the
// stint, brings a combo heart under a "+1 COMBO" floater and Cy a "+2
// COMBO" one; checked out, each walks off to the door at the room's left.
//
// Tray: two clicks on the jar of pills send the heroine there, who puts two
// pills on the tray; a click on the first takes it off in a puff (grey
// rings over the fading icon), and the second slides into its place.
//
// Each scenario is one run whose shots are kept along the way.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py): the patients, the
// clipboard the heroine holds at the desk (tools/art.py), a heart's core,
// the pill's icon and the puff.
constexpr Rgb kDeskAnn{230, 150, 0}, kDeskBo{0, 150, 230}, kDeskNurse{250, 210, 120},
    kDeskHeart{220, 40, 70}, kTrayPill{255, 140, 0}, kTrayPuff{128, 128, 128};

// Ann, Bo and Cy to the table and on to the desk's queue
// (kWardPatientsToTheDesk); then the desk alone, for the heroine, once all
// three have their places in its queue.
const std::string kTreatedToTheDesk = KeshE2E::kWardPatientsToTheDesk +
                                      "frame 59 mousemove 560 440\nframe 60 click 560 440\nframe 61 mousemove 900 100\n";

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

// The desk's queue: the left of its first place on the screen (the
// clothes' left, 7 pixels right of the picture's).
constexpr unsigned kDeskPlaceLeft = 417;

// One run, four shots: the three examined patients waiting in the desk's
// queue in the order they came (frame 92); the heroine at work behind the
// desk, Ann checked out and leaving, her hearts on their way and Bo's combo
// floater (frame 106); Cy's "+2 COMBO" floater while she leaves (frame 116);
// Ann and Bo gone through the door and Cy on her way there (frame 118).
TEST(WardCheckoutEndToEnd, ExaminedPatientsWalkToTheDeskByThemselvesAndTheHeroineChecksThemOutWithCombos) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 118;
    play.input = kTreatedToTheDesk;
    play.shots = {92, 106, 116};
    KeshE2E::observe(dir, play,
                     {.frames = {92, 106, 116, 118},
                      .values = {{"ann", "patient('ann')"},
                                 {"bo", "patient('bo')"},
                                 {"cy", "patient('cy')"},
                                 {"hero", "hero()"},
                                 {"score", "score()"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "checkout", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // Each paid heart and combo heart is a point, after a point each for
    // their examinations.
    EXPECT_EQ(seen.text(92, "ann"), "ann:waiting at checkout:8:checkout@430,450") << "first in the desk's queue";
    EXPECT_EQ(seen.text(92, "bo"), "bo:waiting at checkout:8:checkout@370,450");
    EXPECT_EQ(seen.text(92, "cy"), "cy:waiting at checkout:8:checkout@310,450");
    EXPECT_EQ(seen.number(92, "score"), 3);
    const KeshTest::RgbPicture& waiting = run.shots.at(92);
    ASSERT_EQ(waiting.width, 1024u);
    EXPECT_NEAR(findColour(waiting, kDeskAnn).left, kDeskPlaceLeft, 1) << "drawn at her place";
    EXPECT_NEAR(findColour(waiting, kDeskAnn).bottom, 430, 1);

    const KeshTest::RgbPicture& first = run.shots.at(106);
    ASSERT_EQ(first.width, 1024u);
    EXPECT_EQ(seen.text(106, "hero"), ":@500,350") << "at work behind the desk";
    EXPECT_EQ(seen.text(106, "ann"), "ann:leaving:8:@75,480") << "checked out, on her way to the door";
    EXPECT_EQ(seen.text(106, "bo"), "bo:leaving:8:@370,450") << "checked out at his place";
    EXPECT_EQ(seen.number(106, "score"), 3 + 8 + 8 + 1) << "their hearts and Bo's combo";
    const KeshTest::ColourArea nurse = findColour(first, kDeskNurse), bo = findColour(first, kDeskBo);
    EXPECT_NEAR(int(nurse.left + nurse.right) / 2, 500, 2) << "her clipboard in hand";
    EXPECT_GT(findColour(first, kDeskHeart).count, 0u) << "hearts on their way to the bar";
    // Over his head: his clothes begin 28 pixels below his picture's top.
    EXPECT_GT(floaterLettersIn(first, bo.left - 32, bo.top - 38, bo.right - 2, bo.top - 18), 20)
        << "the combo's floater over Bo";

    const KeshTest::RgbPicture& last = run.shots.at(116);
    ASSERT_EQ(last.width, 1024u);
    EXPECT_EQ(seen.text(116, "cy"), "cy:leaving:8:@225,478") << "checked out and leaving";
    EXPECT_EQ(seen.number(116, "score"), 20 + 8 + 2) << "her hearts and her combo of two";
    EXPECT_GT(floaterLettersIn(last, 250, 358, 345, 378), 40) << "\"+2 COMBO\" over Cy's place";

    EXPECT_EQ(seen.text(118, "ann"), "") << "out through the door";
    EXPECT_EQ(seen.text(118, "bo"), "") << "out through the door";
    EXPECT_EQ(seen.text(118, "cy"), "cy:leaving:8:@135,480") << "on her way there";
}

// Two pills fetched and thrown on the tray, then the first clicked off.
const char* const kTwoPillsAndOneOff =
    "frame 10 click 732 332\nframe 14 click 732 332\nframe 15 mousemove 900 100\n"
    "frame 99 mousemove 125 738\nframe 100 click 125 738\nframe 101 mousemove 900 100\n";
// Once both pills have landed and stopped glowing: the puff over the first
// slot while the second pill waits in its own, then the second pill slid
// into the first slot.
constexpr int kPuff = 102, kSlid = 110;
// The second slot's left and the first's, and where the orange half of a
// pill's capsule starts to the right of its slot's left.
constexpr int kSecondSlot = 152, kFirstSlot = 100, kCapsuleOrange = 17;

TEST(WardTrayEndToEnd, AClickTakesAProductOffInAPuffAndTheNextSlidesIntoItsPlace) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kSlid;
    play.input = kTwoPillsAndOneOff;
    play.shots = {kPuff, kSlid};
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "tray", play);
    for (const auto& [frame, picture] : run.shots) {
        SCOPED_TRACE("shift frame " + std::to_string(frame));
        ASSERT_EQ(picture.width, 1024u);
        // The puff's grey over the bar's tray (the room's apparatus has a
        // grey pixel here and there).
        const KeshTest::ColourArea puff = findColour(KeshTest::partOf(picture, 0, 600, 1024, 168), kTrayPuff, 2);
        // The pills at full colour: the second, and after the puff the only one.
        const KeshTest::ColourArea pill = findColour(picture, kTrayPill);
        ASSERT_GT(pill.count, 0u);
        EXPECT_GT(pill.top, 700u) << "on the tray";
        if (frame == kPuff) {
            EXPECT_GT(puff.count, 0u);
            EXPECT_LT(puff.right, 150u) << "over the first slot";
            EXPECT_NEAR(pill.left, kSecondSlot + kCapsuleOrange, 2) << "the second waits in its slot";
        } else {
            EXPECT_EQ(puff.count, 0u);
            // A slot (105 units) to the left of where it waited.
            EXPECT_NEAR(pill.left, kFirstSlot + kCapsuleOrange, 2) << "slid into the first slot";
            EXPECT_LT(pill.right, 145u) << "one pill left";
        }
    }
}

}  // namespace

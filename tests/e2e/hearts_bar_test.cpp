// A patient's hearts bar on the ward's data as it is, from a saved profile
// (frames of 50 ms, counted from the shift's first frame): Di waits by the
// window with five hearts, her bar over her head, and loses one every half
// second (frames 10, 20, ...). The bar shows her hearts as full icons, the
// last of them big (its pale heart with the red that drains out of it);
// at each loss the big heart moves one place (120/7 units, half of that on
// the screen) to the left and the heart lost breaks.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The bar's colours (tools/gen-resource-data.py), right of x 900.
constexpr Rgb kBigHeart{255, 225, 235}, kFullHeart{240, 50, 90}, kBreakingHeart{250, 140, 170};
constexpr unsigned kBarFrom = 900;

TEST(HeartsBarEndToEnd, AWaitingPatientsBarMovesItsBigHeartAndBreaksOneAtEachLoss) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 21;
    play.shots = {5, 11};
    KeshE2E::observe(dir, play,
                     {.frames = {5, 11, 21},
                      .values = {{"di", "level():getCharacter('di').health"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "bar", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.number(5, "di"), 5);
    EXPECT_EQ(seen.number(11, "di"), 4);
    EXPECT_EQ(seen.number(21, "di"), 3);
    const KeshTest::RgbPicture* shots[] = {&run.shots.at(5), &run.shots.at(11), &run.picture};
    long full[3];
    unsigned bigLeft[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(shots[i]->width, 1024u) << i;
        const KeshTest::ColourArea big = findColour(*shots[i], kBigHeart, 4, kBarFrom);
        ASSERT_GT(big.count, 0) << i << ": the big heart shows";
        bigLeft[i] = big.left;
        full[i] = findColour(*shots[i], kFullHeart, 4, kBarFrom).count;
    }
    for (int lost : {1, 2}) {
        EXPECT_NEAR(double(bigLeft[0]) - double(bigLeft[lost]), lost * 60.0 / 7.0, 1.0) << lost << " hearts lost";
        EXPECT_LT(full[lost], full[lost - 1]) << lost << " hearts lost: fewer full hearts";
    }
    // Just after the first loss the lost heart breaks, right of the big one.
    const KeshTest::ColourArea breaking = findColour(*shots[1], kBreakingHeart, 4, kBarFrom);
    EXPECT_GT(breaking.count, 20);
    EXPECT_GT(breaking.left, bigLeft[1]);
}

}  // namespace

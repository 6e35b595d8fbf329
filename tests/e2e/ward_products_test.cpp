// The ward's dispensers, played on the project's data as it is through
// --input in the ward's first shift (playTheShift). A click on the jar of
// pills and then on the jug of water, before the heroine has reached the
// jar, sends her to fetch both: while she takes the pills a balloon over the
// dispensers shows the pill and a plus; when she takes the water it shows
// the pill, the plus and the water, whose icons then slide together; the
// product of both flies from there onto her tray, which bounces as it
// lands. Two more pills fill the tray; a click on the water then sends her
// nowhere and puts nothing on it.
//
// Frames are 50 ms, counted from the shift's first frame; one run serves
// every shot.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::ColourArea;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// The data's colours (tools/gen-resource-data.py): the tray, the icons of
// the pill, the water and their product, the balloon's plus.
constexpr Rgb kTray{160, 160, 170}, kPillIcon{255, 140, 0}, kWaterIcon{0, 230, 230}, kProductIcon{150, 0, 255},
    kPlus{40, 160, 60};

// The jar of pills stands at (700, 300) - (764, 364), the jug of water at
// (780, 300) - (844, 364); the bar (with the tray at its left end) from
// y 700 down.
const char* const kFetchAndFill =
    "frame 10 click 732 332\nframe 12 click 812 332\nframe 13 mousemove 900 100\n"
    "frame 78 click 732 332\nframe 80 click 732 332\nframe 81 mousemove 900 100\n"
    "frame 120 click 812 332\nframe 121 mousemove 900 100\n";
constexpr unsigned kBarTop = 700;

// The shots: the pill in the new balloon, then the water beside it, the two
// sliding together, the product in flight, the tray bounced down, the
// product on the tray; the full tray after the last click.
constexpr int kPillFetched = 66, kWaterFetched = 71, kMerging = 75, kThrown = 80, kLanding = 89, kLanded = 100,
              kFull = 150;

// The bar, where the tray is.
RgbPicture bar(const RgbPicture& picture) { return partOf(picture, 0, kBarTop, 1024, 768 - kBarTop); }
// Above the bar: the room.
RgbPicture room(const RgbPicture& picture) { return partOf(picture, 0, 0, 1024, kBarTop); }

TEST(WardProductsEndToEnd, TwoFetchesMergeInTheBalloonAndTheirProductIsThrownOntoTheTrayUntilItIsFull) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kFull + 1;
    play.input = kFetchAndFill;
    play.shots = {kPillFetched, kWaterFetched, kMerging, kThrown, kLanding, kLanded};
    // The tray's products and the heroine's place, read by frame: before the
    // fetch, once its product is thrown, and after the water's last click.
    const KeshE2E::Watch watch{.frames = {kPillFetched, kThrown, kLanded, kFull - 20, kFull},
                               .values = {{"tray", "tray()"}, {"full", "trayFull()"}, {"hero", "hero()"}},
                               .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "products", play);
    for (const auto& [frame, picture] : run.shots) ASSERT_EQ(picture.width, 1024u) << frame;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(kPillFetched, "tray"), "") << "nothing on the tray while she fetches";
    EXPECT_EQ(seen.text(kThrown, "tray"), "#pill#water") << "the product of both";

    // The pill and the plus over the jar, nothing on the right yet.
    const RgbPicture pillShot = room(run.shots.at(kPillFetched));
    const ColourArea pill = findColour(pillShot, kPillIcon), plus = findColour(pillShot, kPlus);
    ASSERT_GT(pill.count, 0);
    ASSERT_GT(plus.count, 0);
    EXPECT_LT(pill.bottom, 300u) << "over the dispensers";
    EXPECT_LT(pill.right, plus.left);
    EXPECT_EQ(findColour(pillShot, kWaterIcon).count, 0);

    // The water beside the pill, the plus between them fading.
    const RgbPicture waterShot = room(run.shots.at(kWaterFetched));
    const ColourArea left = findColour(waterShot, kPillIcon), right = findColour(waterShot, kWaterIcon);
    ASSERT_GT(left.count, 0);
    ASSERT_GT(right.count, 0);
    EXPECT_EQ(left.left, pill.left) << "the pill stays where it was";
    EXPECT_NEAR(double(left.top), double(right.top), 1) << "in one row";
    ASSERT_LT(left.right + 4, right.left);
    const RgbPicture between = partOf(waterShot, left.right + 1, left.top, right.left - left.right - 1, left.height());
    EXPECT_GT(findColour(between, kPlus, 70).count, 0) << "the plus, paler";

    // Sliding together.
    const RgbPicture merging = room(run.shots.at(kMerging));
    const ColourArea slidPill = findColour(merging, kPillIcon), slidWater = findColour(merging, kWaterIcon);
    ASSERT_GT(slidPill.count, 0);
    ASSERT_GT(slidWater.count, 0);
    EXPECT_GT(slidPill.left, left.left);
    EXPECT_LT(slidWater.left, right.left);

    // The product flies from where they met towards the tray.
    const RgbPicture thrown = run.shots.at(kThrown);
    const ColourArea flying = findColour(room(thrown), kProductIcon);
    ASSERT_GT(flying.count, 0);
    EXPECT_LT(flying.right, left.left) << "on its way left";
    EXPECT_EQ(findColour(room(thrown), kPillIcon).count, 0) << "the balloon's icons are gone";
    EXPECT_EQ(findColour(room(thrown), kWaterIcon).count, 0);

    // The tray bounces down as it lands, and the product lies on it.
    const ColourArea resting = findColour(bar(run.shots.at(kPillFetched)), kTray);
    const ColourArea bounced = findColour(bar(run.shots.at(kLanding)), kTray);
    ASSERT_GT(resting.count, 0);
    ASSERT_GT(bounced.count, 0);
    EXPECT_GT(bounced.top, resting.top) << "down";
    const RgbPicture landed = bar(run.shots.at(kLanded));
    const RgbPicture landedRoom = room(run.shots.at(kLanded));
    const ColourArea tray = findColour(landed, kTray), product = findColour(landed, kProductIcon);
    ASSERT_GT(product.count, 0);
    EXPECT_EQ(tray.top, resting.top) << "and back";
    EXPECT_GE(product.left, tray.left);
    EXPECT_LE(product.right, tray.right);
    EXPECT_EQ(findColour(landedRoom, kProductIcon).count, 0);

    // Full with the two pills: the water's click gives nothing, and the
    // heroine stays at the jar, away from the jug; the tray shows them.
    EXPECT_EQ(seen.text(kFull, "tray"), "#pill#water,#pill,#pill");
    EXPECT_EQ(seen.text(kFull, "full"), "true");
    for (int frame : {kFull - 20, kFull})
        EXPECT_EQ(seen.text(frame, "hero"), seen.text(kLanded, "hero")) << frame << ": she stays where she was";
    const RgbPicture full = bar(run.picture);
    EXPECT_GT(findColour(full, kProductIcon).count, 0);
    EXPECT_GT(findColour(full, kPillIcon).count, 0);
    EXPECT_EQ(findColour(full, kWaterIcon).count, 0);
}

}  // namespace

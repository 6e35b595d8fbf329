// The ward's entertainer, a patient's hearts bar counting a gained heart and
// the examination table's clock, played on the project's data as it is
// from a saved profile through --input (frames of 50 ms counted from the
// shift's first frame), in one run whose shots are kept along the way.
//
// A click on the entertainer at her spot (the top left) and one on Ann in
// the first chair send her beside that chair, where she entertains Ann for
// a second (a white band runs over her); at its end Ann gains a heart,
// which flies from her into her bar and is counted there 500 ms after its
// launch. A second after her work the entertainer walks back to her spot.
// Meanwhile Bo, clicked and sent to the examination table, is examined
// there for 300 ms under the table's clock: its hand turns once round over
// the examination and its green fill grows with it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// The data's colours (tools/gen-resource-data.py): the band of her
// entertaining, a bar's big and full hearts, the core of a
// heart in flight, the clock's face, fill and hand.
constexpr Rgb kEntertainingBand{255, 255, 255}, kBarBigHeart{255, 225, 235},
    kBarFullHeart{240, 50, 90}, kFlyingHeart{220, 40, 70}, kClockFace{245, 245, 235}, kClockFill{90, 200, 90},
    kClockHand{30, 30, 40};

// The clicks: the entertainer at her spot, then Ann (she goes to Ann's
// chair); Bo, then the examination table (he goes there).
const char* const kSentOff = "frame 2 click 80 110\nframe 4 click 180 580\nframe 6 click 260 580\nframe 8 click 700 600\n";

// On the screen (the ward at half size): the entertainer at her spot and
// at her place beside Ann's chair (as the observer reads her: "others()"),
// the right of the balloon of Cy on the gurney, who waits for the
// examination table (from the second after the entertainer's work on it
// covers her left), Ann's bar (a heart in flight is looked for in the 200
// pixels above it), and the clock's centre above the examination table.
const char* const kAtHerSpot = "entertainer@80,150";
const char* const kBesideAnn = "entertainer@110,630";
constexpr unsigned kCysBalloonRight = 107;
constexpr unsigned kAnnBarLeft = 130, kAnnBarTop = 500, kAnnBarWidth = 92, kAnnBarHeight = 60;
constexpr float kClockX = 660.0f, kClockY = 555.0f;

// The shift's frames of the shots. The examination runs within the
// frames kClockFrom to kClockTo, its shots taken every frame (where Bo's
// walk there ends depends on his route). The entertainment ends in frame
// kGain, where Ann's heart is launched; its flight is ticked from that
// frame on, so frame kGain + k shows it (k + 1) x 50 ms after the launch.
constexpr int kClockFrom = 14, kClockTo = 34, kGain = 44;
constexpr int kEntertaining = kGain - 1, kInFlight = kGain + 7, kCounted = kGain + 9, kStillCounted = kGain + 15,
              kStillBeside = kGain + 18, kLast = 90;

// The shot round the clock above the table, where the room's pictures do
// not come near its colours (their light parts, drawn at half size, do).
RgbPicture clockArea(const RgbPicture& shot) { return KeshTest::within(shot, 620, 515, 80, 62); }

// The clock hand's turn from twelve o'clock, clockwise, in turns (0..1),
// from the centre of its pixels; -1 without a hand.
double clockHandTurn(const RgbPicture& shot) {
    double sx = 0, sy = 0;
    long n = 0;
    for (unsigned y = 531; y < 579; ++y)
        for (unsigned x = 636; x < 684; ++x)
            if (KeshTest::near(shot.pixel(x, y), kClockHand, 6)) {
                sx += x + 0.5 - kClockX;
                sy += y + 0.5 - kClockY;
                ++n;
            }
    if (n == 0) return -1;
    const double turn = std::atan2(sx / n, -sy / n) / (2 * std::numbers::pi);
    return turn < 0 ? turn + 1 : turn;
}

TEST(WardEntertainerEndToEnd, SheEntertainsAnnWhoseBarCountsTheHeartThenWalksHomeWhileTheTableShowsItsClock) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kLast + 1;
    play.input = kSentOff;
    for (int frame = kClockFrom; frame <= kClockTo; ++frame) play.shots.push_back(frame);
    play.shots.insert(play.shots.end(), {kEntertaining, kGain, kInFlight, kCounted, kStillCounted, kStillBeside});
    // Where the entertainer stands and Ann's hearts, read by frame.
    const KeshE2E::Watch watch{.frames = {kEntertaining - 1, kEntertaining, kGain, kStillCounted, kStillBeside, kLast},
                               .values = {{"others", "others()"}, {"ann", "patient('ann')"}},
                               .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    KeshE2E::observe(dir, play, watch);
    KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "entertainer", play);
    for (int frame : play.shots) ASSERT_EQ(run.shots[frame].width, 1024u) << frame;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    // Ann's health, the third of her "name:state:health:station@x,y".
    auto annsHearts = [&seen](int frame) {
        const std::string ann = seen.text(frame, "ann");
        const size_t state = ann.find(':'), health = ann.find(':', state + 1);
        return state == std::string::npos || health == std::string::npos ? -1 : std::atoi(ann.c_str() + health + 1);
    };
    // The band is looked for beside Ann's chair, right of Cy's balloon once
    // it shows.
    auto band = [&](int frame) {
        const unsigned left = frame > kGain ? kCysBalloonRight : 80;
        return findColour(partOf(run.shots[frame], left, 540, 140 - left, 100), kEntertainingBand);
    };

    // The clock above the table while Bo is examined (300 ms): it shows in
    // six frames from the work's start, the hand a sixth of a turn round in
    // the second (50 ms of work) and five sixths in the last, the fill grown
    // with it.
    std::vector<int> clockFrames;
    for (int frame = kClockFrom; frame <= kClockTo; ++frame)
        if (findColour(clockArea(run.shots[frame]), kClockFace).count > 0) clockFrames.push_back(frame);
    ASSERT_EQ(clockFrames.size(), 6u) << "the clock shows while the examination runs";
    EXPECT_EQ(clockFrames.back() - clockFrames.front(), 5) << "in one stretch";
    const RgbPicture& early = run.shots[clockFrames[1]];
    const RgbPicture& late = run.shots[clockFrames.back()];
    const KeshTest::ColourArea face = findColour(clockArea(early), kClockFace);
    EXPECT_NEAR((face.left + face.right) / 2.0, kClockX, 2.0);
    EXPECT_NEAR((face.top + face.bottom) / 2.0, kClockY, 2.0);
    EXPECT_NEAR(clockHandTurn(early), 1.0 / 6, 0.08);
    EXPECT_NEAR(clockHandTurn(late), 5.0 / 6, 0.08);
    const long fillEarly = findColour(clockArea(early), kClockFill).count,
               fillLate = findColour(clockArea(late), kClockFill).count;
    EXPECT_GT(fillEarly, 0);
    EXPECT_GT(fillLate, 4 * fillEarly);

    // Beside Ann's chair: entertaining, then not, standing there still
    // until a second after her work.
    for (int frame : {kEntertaining, kGain, kStillBeside}) {
        EXPECT_EQ(seen.text(frame, "others"), kBesideAnn) << frame;
        EXPECT_EQ(band(frame).count > 0, frame == kEntertaining) << frame << ": the entertaining band";
    }
    EXPECT_EQ(seen.text(kLast, "others"), kAtHerSpot) << "back at her spot";

    // Ann gains one heart as the entertainment ends, and no more.
    const int hearts = annsHearts(kEntertaining - 1);
    ASSERT_GT(hearts, 0) << seen.text(kEntertaining - 1, "ann");
    EXPECT_EQ(annsHearts(kGain), hearts + 1);
    EXPECT_EQ(annsHearts(kStillCounted), hearts + 1);

    // Ann's bar: the heart in the air above her at 400 ms, counted at 500
    // (the big heart one place, 60/7 pixels, to the right, one more full
    // heart), and no further heart by 800: the entertainment gives one.
    auto bar = [&](int frame) { return partOf(run.shots[frame], kAnnBarLeft, kAnnBarTop, kAnnBarWidth, kAnnBarHeight); };
    auto bigLeft = [&](int frame) { return findColour(bar(frame), kBarBigHeart).left; };
    auto full = [&](int frame) { return findColour(bar(frame), kBarFullHeart).count; };
    const unsigned before = bigLeft(kGain);
    ASSERT_NE(before, ~0u) << "Ann's bar shows";
    EXPECT_EQ(bigLeft(kInFlight), before) << "not counted in flight";
    EXPECT_GT(findColour(partOf(run.shots[kInFlight], 130, 300, 100, kAnnBarTop - 300), kFlyingHeart).count, 20)
        << "the heart in the air above Ann";
    EXPECT_NEAR(double(bigLeft(kCounted)) - before, 60.0 / 7.0, 1.0);
    EXPECT_GT(full(kCounted), full(kGain));
    EXPECT_EQ(bigLeft(kStillCounted), bigLeft(kCounted));
    EXPECT_EQ(full(kStillCounted), full(kCounted));
}

}  // namespace

// The ward's first shift, played from a saved profile on the
// project's data as it is: the window of the chart by the door takes the
// colours of the three rounds of half a second that the shift queues for
// it, one after the other, then the team's colour from the task group that
// follows; a click on the chart during the first round puts its check in
// front of the second.
//
// Frames are 50 ms, counted from the shift's first frame (the intro's
// click, Return for the level start and Return into the shift come
// first); one run serves the shots of each test. A round takes ten frames,
// the next starting in the frame after.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

// The colours of the chart's window (data/script/levels/ward_1.lua).
constexpr Rgb kFirstRound{230, 38, 38}, kSecondRound{38, 115, 230}, kThirdRound{242, 140, 204};
constexpr Rgb kTeamRound{140, 51, 191}, kChartCheck{26, 217, 217};
// The chart's cork board round its sheet (tools/gen-resource-data.py).
constexpr Rgb kCork{200, 150, 95};

// The click at the first round's sixth frame; the pointer leaves.
const char* const kChartClick = "frame 4 mousemove 920 610\nframe 5 click 920 610\nframe 6 mousemove 20 20\n";

struct ChartShot {
    const char* name;
    int frame;
    Rgb chart;
};

// The rounds in turn, then the team's; with the click, the check before the
// second round, which comes after it.
const ChartShot kRounds[] = {
    {"First", 5, kFirstRound}, {"Second", 16, kSecondRound}, {"Third", 27, kThirdRound}, {"Team", 40, kTeamRound}};
const ChartShot kRoundsAfterTheClick[] = {{"Check", 16, kChartCheck}, {"AfterTheCheck", 27, kSecondRound}};

// Plays the shift with the input lines and checks the chart in each shot.
template <size_t N>
void checkTheChart(const char* input, const ChartShot (&shots)[N]) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = KeshE2E::playTheShiftForShots(dir, input, shots);
    for (const ChartShot& s : shots) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(run.shots.at(s.frame).width, 1024u);
        // Round the chart (its picture from (880, 545), 80 x 100): the
        // room's pictures elsewhere come near its colours at their edges.
        const KeshTest::RgbPicture picture = KeshTest::within(run.shots.at(s.frame), 860, 540, 120, 140);
        const KeshTest::ColourArea window = KeshTest::findColour(picture, s.chart);
        EXPECT_EQ(window.count, 48 * 25) << "the whole window, and nothing else";
        EXPECT_EQ(window.left, 896u);
        EXPECT_EQ(window.top, 560u);
        EXPECT_GT(KeshTest::findColour(picture, kCork).count, 800) << "the board round it";
        for (const Rgb other : {kFirstRound, kSecondRound, kThirdRound, kTeamRound, kChartCheck}) {
            const bool shown = other.r == s.chart.r && other.g == s.chart.g && other.b == s.chart.b;
            if (!shown) {
                EXPECT_EQ(KeshTest::findColour(picture, other).count, 0) << other.r;
            }
        }
    }
}

TEST(ChartRoundsEndToEnd, TheRoundsColourTheChartInTurn) { checkTheChart("", kRounds); }

TEST(ChartRoundsEndToEnd, AClickPutsACheckBeforeTheSecondRound) { checkTheChart(kChartClick, kRoundsAfterTheClick); }

}  // namespace

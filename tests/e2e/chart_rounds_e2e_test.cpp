// The ward's first shift, played from a new player's start on the
// project's data as it is: the chart by the door takes the colours of the
// three rounds of half a second that the shift queues for it, one after
// the other, then the team's colour from the task group that follows; a
// click on the chart during the first round puts its check in front of the
// second.
//
// Frames are 50 ms. The shift's level runs its first frame at frame 310 of
// a run (the intro's click, Return for the level start and Return into
// the shift come first) and stops when the window closes at the run's
// frame limit; a round takes ten frames, the next starting in the frame
// after.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

// The chart's colours (data/script/levels/ward_1.lua).
constexpr Rgb kFirstRound{230, 38, 38}, kSecondRound{38, 115, 230}, kThirdRound{242, 140, 204};
constexpr Rgb kTeamRound{140, 51, 191}, kChartCheck{26, 217, 217};

const char* const kIntoTheChartShift = "frame 130 click 512 384\nframe 220 key return\nframe 240 key return\n";

// The click at the first round's sixth frame; the pointer leaves.
const char* const kChartClick = "frame 314 mousemove 920 610\nframe 315 click 920 610\nframe 316 mousemove 20 20\n";

struct ChartShot {
    const char* name;
    int frames;
    const char* input;
    Rgb chart;
};

void PrintTo(const ChartShot& s, std::ostream* out) { *out << s.name; }

// Each shot is a run of its own, from a new player's start.
class ChartRoundsEndToEnd : public ::testing::TestWithParam<ChartShot> {};

TEST_P(ChartRoundsEndToEnd, TheRoundsColourTheChartInTurnAndAClickPutsACheckBeforeTheSecond) {
    const ChartShot& s = GetParam();
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture =
        KeshE2E::playTheData(dir, "shot", s.frames, std::string(kIntoTheChartShift) + s.input);
    ASSERT_EQ(picture.width, 1024u);
    const KeshTest::ColourArea chart = KeshTest::findColour(picture, s.chart);
    EXPECT_EQ(chart.count, 80 * 100) << "the whole chart";
    EXPECT_EQ(chart.left, 880u);
    EXPECT_EQ(chart.top, 560u);
    for (const Rgb other : {kFirstRound, kSecondRound, kThirdRound, kTeamRound, kChartCheck}) {
        const bool shown = other.r == s.chart.r && other.g == s.chart.g && other.b == s.chart.b;
        if (!shown) {
            EXPECT_EQ(KeshTest::findColour(picture, other).count, 0) << other.r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, ChartRoundsEndToEnd,
                         ::testing::Values(ChartShot{"First", 315, "", kFirstRound},
                                           ChartShot{"Second", 326, "", kSecondRound},
                                           ChartShot{"Third", 337, "", kThirdRound},
                                           ChartShot{"Team", 350, "", kTeamRound},
                                           ChartShot{"Check", 326, kChartClick, kChartCheck},
                                           ChartShot{"AfterTheCheck", 337, kChartClick, kSecondRound}),
                         [](const ::testing::TestParamInfo<ChartShot>& info) { return std::string(info.param.name); });

}  // namespace

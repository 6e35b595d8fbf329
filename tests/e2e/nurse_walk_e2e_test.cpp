// The nurse at work in the ward's first shift, played from a new player's
// start on the project's data as it is: a click on the ward's basin gives
// her work there. She walks round the bed (up its left side, then along its
// top), showing the facing of each leg of her walk, washes her hands at the
// basin for a second and a half, and then stands idle there.
//
// Frames are 50 ms, counted from the shift's first frame; each shot is a
// run of its own.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

// The nurse as the data draws her (tools/gen-resource-data.py): idle,
// walking down, left, up and right, and working.
constexpr Rgb kIdle{204, 128, 178}, kDown{200, 60, 60}, kLeft{60, 200, 60}, kUp{60, 60, 200}, kRight{200, 200, 60},
    kWorking{240, 240, 240};

// The basin stands at (300, 200), 64 x 48 units: the click at its middle.
const char* const kBasinClick = "frame 1 mousemove 332 224\nframe 2 click 332 224\n";

struct NurseShot {
    const char* name;
    bool clicked;
    int frames;
    Rgb shown;
    const char* printed;
};

void PrintTo(const NurseShot& s, std::ostream* out) { *out << s.name; }

class NurseWalkEndToEnd : public ::testing::TestWithParam<NurseShot> {};

TEST_P(NurseWalkEndToEnd, AClickOnTheBasinSendsHerRoundTheBedToWashHerHands) {
    const NurseShot& s = GetParam();
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "nurse", s.frames, s.clicked ? kBasinClick : "");
    EXPECT_NE(run.result.out.find(s.printed), std::string::npos) << run.result.out;
    ASSERT_EQ(run.picture.width, 1024u);
    // She stands left of the bed before the click and under the basin
    // after her work.
    const KeshTest::ColourArea nurse = KeshTest::findColour(run.picture, s.shown);
    if (s.shown.r == kIdle.r) {
        EXPECT_EQ(nurse.left, s.clicked ? 280u : 100u);
    }
    for (const Rgb& colour : {kIdle, kDown, kLeft, kUp, kRight, kWorking}) {
        const KeshTest::ColourArea area = KeshTest::findColour(run.picture, colour);
        EXPECT_EQ(area.count > 0, colour.r == s.shown.r && colour.g == s.shown.g && colour.b == s.shown.b)
            << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << " at " << area.left << ","
            << area.top;
    }
}

INSTANTIATE_TEST_SUITE_P(Shots, NurseWalkEndToEnd,
                         ::testing::Values(NurseShot{"Untouched", false, 8, kIdle, ""},
                                           NurseShot{"UpTheBedsLeftSide", true, 8, kUp, ""},
                                           NurseShot{"AlongItsTop", true, 18, kRight, ""},
                                           NurseShot{"WashingAtTheBasin", true, 40, kWorking, "washing"},
                                           NurseShot{"IdleAtTheBasin", true, 70, kIdle, "washed"}),
                         [](const ::testing::TestParamInfo<NurseShot>& info) { return std::string(info.param.name); });

}  // namespace

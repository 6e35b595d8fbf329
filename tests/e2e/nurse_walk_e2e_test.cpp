// The nurse at work in the ward's first shift, played from a saved
// profile on the project's data as it is: a click on the ward's basin gives
// her work there. She walks round the bed (up its left side, then along its
// top), showing the facing of each leg of her walk, washes her hands at the
// basin for a second and a half, and then stands idle there.
//
// Frames are 100 ms, counted from the shift's first frame; one run serves
// every shot.

#include <gtest/gtest.h>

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
    int frame;
    Rgb shown;
};

// Before the click (she stands left of the bed), then on her way, at work
// and idle under the basin after it.
const NurseShot kNurseShots[] = {
    {"Untouched", 1, kIdle},           {"UpTheBedsLeftSide", 4, kUp}, {"AlongItsTop", 9, kRight},
    {"WashingAtTheBasin", 20, kWorking}, {"IdleAtTheBasin", 35, kIdle},
};

TEST(NurseWalkEndToEnd, AClickOnTheBasinSendsHerRoundTheBedToWashHerHands) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = KeshE2E::playTheShiftForShots(dir, kBasinClick, kNurseShots, 100);
    for (const NurseShot& s : kNurseShots) {
        SCOPED_TRACE(s.name);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea nurse = KeshTest::findColour(picture, s.shown);
        if (s.shown.r == kIdle.r) {
            EXPECT_EQ(nurse.left, s.frame > 2 ? 280u : 100u);
        }
        for (const Rgb& colour : {kIdle, kDown, kLeft, kUp, kRight, kWorking}) {
            // Left of the room's top right corner, where the edge of Eve's
            // white request balloon blends into the working colour.
            const KeshTest::ColourArea area =
                KeshTest::findColour(KeshTest::partOf(picture, 0, 0, 880, picture.height), colour);
            EXPECT_EQ(area.count > 0, colour.r == s.shown.r && colour.g == s.shown.g && colour.b == s.shown.b)
                << int(colour.r) << "," << int(colour.g) << "," << int(colour.b) << " at " << area.left << ","
                << area.top;
        }
    }
    const size_t washing = run.result.out.find("washing");
    EXPECT_NE(washing, std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find("washed", washing), std::string::npos) << run.result.out;
}

}  // namespace

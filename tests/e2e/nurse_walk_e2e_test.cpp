// The nurse at work in the ward's first shift, played from a saved
// profile on the project's data as it is: a click on the ward's basin gives
// her work there. She walks round the bed (up its left side, showing her
// back, then along its top, facing right), washes her hands at the basin
// for a second and a half (in her gloves), and then stands idle there.
//
// Frames are 100 ms, counted from the shift's first frame; one run serves
// every shot.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"

namespace {

using KeshE2E::Facing;

// The basin stands at (300, 200), 64 x 48 units: the click at its middle.
const char* const kBasinClick = "frame 1 mousemove 332 224\nframe 2 click 332 224\n";

struct NurseShot {
    const char* name;
    int frame;
    Facing facing;
    bool walking, working;
};

// Before the click (she stands left of the bed), then on her way, at work
// and idle under the basin after it.
const NurseShot kNurseShots[] = {
    {"Untouched", 1, Facing::Down, false, false},
    {"UpTheBedsLeftSide", 4, Facing::Up, true, false},
    {"AlongItsTop", 9, Facing::Right, true, false},
    {"WashingAtTheBasin", 20, Facing::Down, false, true},
    {"IdleAtTheBasin", 35, Facing::Down, false, false},
};

TEST(NurseWalkEndToEnd, AClickOnTheBasinSendsHerRoundTheBedToWashHerHands) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = KeshE2E::playTheShiftForShots(dir, kBasinClick, kNurseShots, 100);
    for (const NurseShot& s : kNurseShots) {
        SCOPED_TRACE(s.name);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshE2E::HeroineLook nurse = KeshE2E::heroineIn(picture);
        ASSERT_GT(nurse.dress.count, 0);
        EXPECT_EQ(int(nurse.facing), int(s.facing)) << "her facing (down, left, up, right)";
        EXPECT_EQ(nurse.walking, s.walking);
        EXPECT_EQ(nurse.gloves, s.working);
        // Idle beside the bed, then under the basin.
        if (!s.walking && !s.working) {
            EXPECT_NEAR(nurse.middle(), s.frame > 2 ? 297 : 120, 2);
        }
    }
    EXPECT_EQ(run.result.out, "") << "the room prints nothing";
}

}  // namespace

// A story in the ward, played on the project's data as it is from a fresh
// profile through --input (frames of 50 ms counted from the shift's first
// frame): a click on the telephone calls Ed in at the door, and the
// heroine walks to meet him in the middle of the room, slowly, in story
// mode (the shift's bar gone). The skip button shows once the story has run
// a second; a click on it runs the story to its end at once: both stand
// where they meet, she back in her idle look after her gesture, and the
// bar returns.
//
// One run keeps the three shots.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, script/rooms/ward.lua,
// script/game_scene.lua): the floor, the telephone's box, Ed's clothes (he wears Bo's)
// and the shift's bar; the heroine is read by heroine_look.h.
constexpr Rgb kWardStoryFloor{51, 179, 77}, kTelephone{204, 153, 255}, kEd{0, 150, 230}, kStoryShiftBar{60, 70, 120};

// The telephone's middle, the skip button's label (at the window's bottom
// right) and the frame of each click.
constexpr int kCallFrame = 3, kSkipFrame = 30;
const std::string kStoryInput = "frame " + std::to_string(kCallFrame - 1) + " mousemove 400 70\nframe " +
                                std::to_string(kCallFrame) + " click 400 70\nframe " + std::to_string(kSkipFrame - 1) +
                                " mousemove 978 718\nframe " + std::to_string(kSkipFrame) + " click 978 718\n";

// Pixels in the box that are not the floor's.
long notFloorIn(const KeshTest::RgbPicture& picture, unsigned left, unsigned top, unsigned right, unsigned bottom) {
    long count = 0;
    for (unsigned y = top; y < bottom; ++y)
        for (unsigned x = left; x < right; ++x) count += KeshTest::near(picture.pixel(x, y), kWardStoryFloor, 4) ? 0 : 1;
    return count;
}

struct StoryShot {
    const char* name;
    int frame;
    bool skipShown, bar, met;
};

// In its first second (no skip yet), a little later (the skip offered),
// and just after the skip.
const StoryShot kStoryShots[] = {
    {"FirstSecond", 15, false, false, false},
    {"SkipOffered", kSkipFrame - 2, true, false, false},
    {"Skipped", kSkipFrame + 2, false, true, true},
};

TEST(WardStoryEndToEnd, ATelephoneCallBringsAStoryThatTheSkipRunsToItsEndAfterItsFirstSecond) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = KeshE2E::playTheShiftForShots(dir, kStoryInput, kStoryShots);
    for (const StoryShot& s : kStoryShots) {
        SCOPED_TRACE(s.name);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea telephone = findColour(picture, kTelephone);
        EXPECT_NEAR(telephone.left, 380, 1);
        EXPECT_NEAR(telephone.top, 40, 1);
        EXPECT_EQ(findColour(picture, kStoryShiftBar).count > 1000, s.bar) << "story mode hides the bar";
        if (!s.bar) {
            EXPECT_EQ(notFloorIn(picture, 945, 705, 1010, 732) > 200, s.skipShown) << "the skip button's label";
        }
        // Ed is right of the chairs (where Bo, in the same colours, sits)
        // only once they have met, 60 units right of her; she stands idle
        // there, her feet on his line (her dress ends 21 pixels above them,
        // his clothes 19).
        const KeshE2E::HeroineLook nurse = KeshE2E::heroineIn(picture);
        const KeshTest::ColourArea ed = findColour(picture, kEd, 4, 400);
        ASSERT_GT(nurse.dress.count, 0);
        EXPECT_EQ(nurse.walking, !s.met) << "walking, she shows her walk";
        EXPECT_EQ(ed.count > 0, s.met);
        if (s.met) {
            EXPECT_EQ(int(nurse.facing), int(KeshE2E::Facing::Down));
            EXPECT_NEAR(nurse.middle(), 500, 2);
            EXPECT_NEAR(nurse.dress.bottom, 478, 2);
            EXPECT_NEAR((ed.left + ed.right) / 2, 560, 2);
            EXPECT_NEAR(ed.bottom, 480, 2);
        }
    }
}

}  // namespace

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

#include <algorithm>
#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, script/rooms/ward.lua,
// script/game_scene.lua): the floor, the telephone's box and the shift's
// bar; the heroine is read by heroine_look.h, her place and Ed's from the
// game's state.
constexpr Rgb kWardStoryFloor{51, 179, 77}, kTelephone{204, 153, 255}, kStoryShiftBar{60, 70, 120};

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
    KeshE2E::Play play;
    play.frames = kStoryShots[std::size(kStoryShots) - 1].frame;
    play.input = kStoryInput;
    KeshE2E::Watch watch{.values = {{"hero", "hero()"}, {"ed", "patient('ed')"}},
                         .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    for (const StoryShot& s : kStoryShots) {
        play.shots.push_back(s.frame);
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "story", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    // A character's place, "x,y" after the "@" of her description.
    const auto place = [&seen](int frame, const char* name) {
        const std::string d = seen.text(frame, name);
        return d.substr(std::min(d.find('@') + 1, d.size()));
    };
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
        // Ed comes in at the door on the left and is right of the chairs
        // only once they have met, 60 units right of her, on her line; she
        // stands idle there, facing the room.
        const KeshE2E::HeroineLook nurse = KeshE2E::heroineIn(picture);
        ASSERT_GT(nurse.dress.count, 0);
        EXPECT_EQ(nurse.walking, !s.met) << "walking, she shows her walk";
        const std::string ed = place(s.frame, "ed");
        EXPECT_EQ(std::atoi(ed.c_str()) > 400, s.met) << ed;
        if (s.met) {
            EXPECT_EQ(int(nurse.facing), int(KeshE2E::Facing::Down));
            EXPECT_EQ(place(s.frame, "hero"), "500,500");
            EXPECT_EQ(ed, "560,500");
        }
    }
}

}  // namespace

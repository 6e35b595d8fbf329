// Episode 2's opening story, played on the project's data as it is from the
// saved profile of a player who has finished episode 1 and not yet started
// episode 2 (frames of 50 ms counted from the shift level's first frame):
// the map's level start of the ward's first day and its Return lead into
// the ward, where the heroine comes in at the door on the left while a line
// over the room tells of her new post; the shift's bar is hidden meanwhile.
// She walks to her place by the bed and goes through her gesture, the line
// goes and the shift begins: its bar shows. The profile keeps the story
// seen, so that a later start of the day goes straight to its shift (the
// other tests of that shift start so).
//
// One run keeps the shots.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The shift's bar (script/game_scene.lua) and the line's white letters
// (script/animations/ep2_anim.lua), over the middle of the room.
constexpr Rgb kShiftBar{60, 70, 120}, kLineWhite{255, 255, 255};
constexpr unsigned kLineLeft = 380, kLineTop = 230, kLineWidth = 400, kLineHeight = 60;

struct OpeningShot {
    const char* name;
    int frame;
    bool story;       // the line shows, the bar is hidden
    int heroineNear;  // the middle of her dress, within a few pixels
};

const OpeningShot kOpeningShots[] = {
    {"ComingIn", 8, true, 60},
    {"ShiftBegun", 140, false, 120},
};

TEST(WardOpeningEndToEnd, TheFirstStartOfEpisodeTwoTellsOfTheNewPostBeforeTheShiftAndKeepsItSeen) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode);
    KeshE2E::Play play;
    play.frames = kOpeningShots[std::size(kOpeningShots) - 1].frame;
    for (const OpeningShot& s : kOpeningShots) play.shots.push_back(s.frame);
    const KeshE2E::GameRun run =
        KeshE2E::playAlongTheWayIn(dir, "opening", play, KeshE2E::kIntoTheShift, KeshE2E::kShiftsFirstFrame);
    for (const OpeningShot& s : kOpeningShots) {
        SCOPED_TRACE(s.name);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        EXPECT_EQ(findColour(picture, kShiftBar).count > 1000, !s.story) << "the story hides the shift's bar";
        const long line = findColour(KeshTest::partOf(picture, kLineLeft, kLineTop, kLineWidth, kLineHeight), kLineWhite, 2).count;
        EXPECT_EQ(line > 300, s.story) << "the line over the room: " << line;
        const KeshE2E::HeroineLook nurse = KeshE2E::heroineIn(picture);
        ASSERT_GT(nurse.dress.count, 0);
        EXPECT_NEAR(nurse.middle(), s.heroineNear, 12);
    }
    EXPECT_NE(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)).find("[\"hasSeenWardOpening\"] = true"),
              std::string::npos);
}

}  // namespace

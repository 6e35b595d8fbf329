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

#include <algorithm>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The shift's bar (script/game_scene.lua), drawn once the story is over.
constexpr Rgb kShiftBar{60, 70, 120};

struct OpeningShot {
    const char* name;
    int frame;
    bool story;           // the line shows, the bar is hidden
    const char* heroine;  // her place: at the door, then by the bed
};

const OpeningShot kOpeningShots[] = {
    {"ComingIn", 8, true, "@60,480"},
    {"ShiftBegun", 140, false, "@120,380"},
};

TEST(WardOpeningEndToEnd, TheFirstStartOfEpisodeTwoTellsOfTheNewPostBeforeTheShiftAndKeepsItSeen) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode);
    KeshE2E::Play play;
    play.frames = kOpeningShots[std::size(kOpeningShots) - 1].frame;
    KeshE2E::Watch watch{.values = {{"line", "shown('opening_line') and text('opening_line') or ''"}, {"hero", "hero()"}},
                         .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    for (const OpeningShot& s : kOpeningShots) {
        play.shots.push_back(s.frame);
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run =
        KeshE2E::playAlongTheWayIn(dir, "opening", play, KeshE2E::kIntoTheShift, KeshE2E::kShiftsFirstFrame);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const OpeningShot& s : kOpeningShots) {
        SCOPED_TRACE(s.name);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        EXPECT_EQ(findColour(picture, kShiftBar).count > 1000, !s.story) << "the story hides the shift's bar";
        EXPECT_EQ(seen.text(s.frame, "line"), s.story ? "HER NEW POST: THE WARD. ITS PATIENTS ARE WAITING!" : "")
            << "the line over the room";
        EXPECT_GT(KeshE2E::heroineIn(picture).dress.count, 0) << "she is drawn";
        const std::string hero = seen.text(s.frame, "hero");
        EXPECT_EQ(hero.substr(std::min(hero.find('@'), hero.size())), s.heroine) << hero;
    }
    EXPECT_NE(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)).find("[\"hasSeenWardOpening\"] = true"),
              std::string::npos);
}

}  // namespace

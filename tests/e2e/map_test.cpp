// The episode map on the project's data as it is, played through --input
// from the saved profile of a player who has finished episode 1: the splash
// leads to the map under its overlay; the overlay's PLAY takes it away, the
// map presents the newly open first day of episode 2 and opens its level
// start, whose Return starts its shift, the ward's; a click on the lamp
// there wins the first star, and the result's continue leads back to the
// map, with the next story day open and the next day selected in the
// saved profile.
//
// Frames are 100 ms; one run serves every shot.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace {

using KeshTest::near;

// The ward's floor and the shift's bar (tools/gen-resource-data.py,
// data/script/rooms/ward.lua); the inner discs of the map's trophy and
// diamond buttons (tools/art_screens.py).
constexpr KeshTest::Rgb kMapWardFloor{51, 179, 77}, kMapShiftBar{60, 70, 120}, kTrophyPlaque{144, 72, 48},
    kDiamondPlaque{48, 96, 156};

TEST(MapEndToEnd, FromTheSplashIntoTheNewlyOpenDaysShiftAndBackToTheMapWithTheNextDayOpen) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen);
    // The way in (the shift's first frame at 240), the lamp, and the
    // result's continue (the result shows from 592, the day's patients, who
    // came in after the visitors, gone untreated).
    const int first = KeshE2E::kShiftsFirstFrame / 2;
    KeshE2E::Play play;
    play.frames = first + 404;
    play.input = KeshE2E::withFramesChanged(KeshE2E::kIntoTheShift, [](int frame) { return frame / 2; }) +
                 KeshE2E::framesLater("frame 9 mousemove 632 308\nframe 10 click 632 308\nframe 359 key return\n",
                                      first);
    play.shots = {first + 4};
    play.stepMs = 100;
    KeshE2E::observe(dir, play,
                     {.frames = {186, first + 4, play.frames},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"}, {"popups", "popups()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "map", play);

    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(186, "shown"), "map:map_overlay") << "the map's overlay";
    EXPECT_EQ(seen.text(first + 4, "shown"), "game:") << "the shift";
    const KeshTest::RgbPicture& shift = run.shots.at(first + 4);
    ASSERT_EQ(shift.width, 1024u);
    EXPECT_TRUE(near(shift.pixel(900, 700), kMapWardFloor)) << std::hex << shift.pixel(900, 700);
    EXPECT_TRUE(near(shift.pixel(300, 760), kMapShiftBar)) << std::hex << shift.pixel(300, 760);
    ASSERT_EQ(run.picture.width, 1024u);
    EXPECT_EQ(seen.text(play.frames, "shown"), "map:") << "back on the map";
    // The trophy for finishing episode 1, awarded as the result showed,
    // slides out over the map (and leaves it in the next half second).
    EXPECT_EQ(seen.text(186, "popups"), "");
    EXPECT_EQ(seen.text(play.frames, "popups"), "EPISODE 1|EPISODE 1 FINISHED!");
    // The corner buttons stand whole in the window's top right corner, the
    // diamond room's left of the trophy room's.
    const KeshTest::ColourArea trophy = KeshTest::findColour(run.picture, kTrophyPlaque, 3),
                               diamond = KeshTest::findColour(run.picture, kDiamondPlaque, 3);
    for (const KeshTest::ColourArea& plaque : {trophy, diamond}) {
        EXPECT_GT(plaque.count, 1200) << "the whole plaque";
        EXPECT_GE(plaque.top, 8u);
        EXPECT_LE(plaque.right, 1016u);
    }
    EXPECT_LT(diamond.right, trophy.left);

    // Still episode 2, its day 3 open past the challenge day 2, the next
    // day selected (the lamp's 100 points reach the first star exactly,
    // which moves the player on), the star's money, and the day's story
    // challenge, the first star, met.
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 203);
    EXPECT_EQ(KeshSaved::selectedDay(profile), 202);
    EXPECT_EQ(KeshSaved::money(profile), 50);
    const KeshSaved::DayRecord day = KeshSaved::dayRecord(profile, 2, 1);
    EXPECT_EQ(day.best, 100);
    EXPECT_EQ(day.timesPlayed, 1);
    EXPECT_TRUE(day.challengeDone);
    EXPECT_FALSE(KeshSaved::dayRecord(profile, 2, 2).challengeDone) << "the challenge day not played";
    if (HasFailure()) ADD_FAILURE() << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

}  // namespace

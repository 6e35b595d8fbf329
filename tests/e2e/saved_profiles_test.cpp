// The saved profiles the tests start from, made by their builder (what
// they hold is read in saved_state_test.cpp).

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/saved_state.h"
#include "e2e/saved_profiles.h"

namespace {

// A built profile loads in the game: the title's PLAY leads to the map,
// where Return opens the level start of the selected day, not played yet
// (frames of 100 ms). One that a run of the game left (episode 1's) is
// written back as it was read; on a later episode's start the map raises
// the stars it shows to those the scores reach.
TEST(SavedProfiles, ABuiltProfileLoadsWithItsDaySelectedOnTheMap) {
    struct Case {
        int episode, day;
        const char* header;
        bool writtenBackAsRead;
    };
    const Case cases[] = {{1, 10, "DAY 7 IN THE CLINIC", true}, {4, 1, "DAY 31 IN THE PHYSIO", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        KeshTest::TempDir dir;
        const std::string built = KeshProfiles::savedProfileText(c.episode, c.day);
        KeshE2E::writeSavedPlayers(dir, built);
        KeshE2E::Play play;
        play.stepMs = 100;
        play.input = "frame 188 click 512 175\nframe 260 key return\n";
        play.frames = 269;
        KeshE2E::observe(dir, play,
                         {.frames = {215, 268},
                          .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                     {"header", "text('header')"},
                                     {"best", "text('score')"}}});
        const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "built", play));
        EXPECT_EQ(seen.text(215, "shown"), "map:");
        EXPECT_EQ(seen.text(268, "shown"), "map:levelStart");
        EXPECT_EQ(seen.text(268, "header"), c.header);
        EXPECT_EQ(seen.text(268, "best"), "0");
        const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
        if (c.writtenBackAsRead) {
            EXPECT_EQ(saved, built);
        }
        EXPECT_EQ(KeshSaved::selectedDay(KeshSaved::savedPlayers(saved).current()), c.episode * 100 + c.day);
    }
}

}  // namespace

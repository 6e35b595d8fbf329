// The saved profiles the tests start from, made by their builder.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/saved_profiles.h"

namespace {

TEST(SavedProfiles, TheBuilderMakesTheCommittedFiles) {
    for (const auto& [episode, day] : KeshProfiles::starts()) {
        const std::string file = KeshTest::sourceDir() + "/tests/e2e/saved_profiles/episode" +
                                 std::to_string(episode) + "-day" + std::to_string(day) + ".lua";
        EXPECT_EQ(KeshProfiles::savedProfileText(episode, day), KeshTest::readFile(file)) << file;
    }
    EXPECT_EQ(KeshProfiles::starts().size(), 12u);
}

// A built profile loads in the game: from the start of episode 4, the
// title's PLAY leads to the map, where Return opens the level start of the
// selected day, the physiotherapy department's first, not played yet
// (frames of 100 ms).
TEST(SavedProfiles, ABuiltProfileLoadsWithItsDaySelectedOnTheMap) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshProfiles::savedProfileText(4, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\n";
    play.frames = 269;
    KeshE2E::observe(dir, play,
                     {.frames = {215, 268},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                 {"header", "text('header')"},
                                 {"best", "text('score')"}}});
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "episode4", play));
    EXPECT_EQ(seen.text(215, "shown"), "map:");
    EXPECT_EQ(seen.text(268, "shown"), "map:levelStart");
    EXPECT_EQ(seen.text(268, "header"), "DAY 31 IN THE PHYSIO");
    EXPECT_EQ(seen.text(268, "best"), "0");
}

}  // namespace

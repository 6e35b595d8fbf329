// Every day of episode 1, played on the project's data as it is through
// --input from the saved profile of a player who has the whole episode
// open and that day selected: the title's PLAY, then Return twice (the
// level start on the map, then into the shift), and some seconds of the
// shift with its first patients coming in. A day whose level, challenge,
// goal or star scores the data gets wrong says so on stderr, which fails
// the run.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace EpisodeDays {

class EpisodeOneDay : public testing::TestWithParam<int> {};

TEST_P(EpisodeOneDay, StartsAndRunsWithoutAnError) {
    const int day = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 15, _episodeId = 1, _shiftId = " +
                                        std::to_string(day) + ", neverShowHints = { \"CHALLENGE_MAP_START\" }");
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = 340;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "day" + std::to_string(day), play);
    ASSERT_EQ(run.picture.width, 1024u);
    EXPECT_LT(KeshTest::findColour(run.picture, KeshE2E::kMeadow, 6).count, 1000) << "in the shift, off the map";
}

INSTANTIATE_TEST_SUITE_P(EpisodeDaysEndToEnd, EpisodeOneDay, testing::Range(1, 16));

}  // namespace EpisodeDays

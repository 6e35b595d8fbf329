// Every day of episode 1, played on the project's data as it is through
// --input from the saved profile of a player who has the whole episode
// open and that day selected: the title's PLAY, then Return twice (the
// level start on the map, then into the shift), and some seconds of the
// shift with its first patients coming in. A day whose level, challenge,
// goal or star scores the data gets wrong says so on stderr, which fails
// the run.

#include <gtest/gtest.h>

#include <cstdio>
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

// Every day of episode 1 has its star scores, and the three stars of a
// story day are within reach: each star takes more than the one before,
// and the third no more than ten points a patient of the day (a patient
// pays her nine hearts at the most, and a combo now and then). The scores
// as the application script leaves them, printed by a fixture's script;
// the patients counted in the day's level script (the clinic's story days
// 1, 2, 4, ..., the challenge days 3, 6, 9, 12 and 14 with their own).
TEST(EpisodeDaysEndToEnd, EveryDayHasStarScoresItsPatientsCanEarn) {
    KeshTest::TempDir dir;
    const std::string data =
        KeshE2E::projectData(dir, {.scripts = {"script/star_scores.lua", "script/print_stars.lua"}});
    KeshTest::writeFile(data + "/script/print_stars.lua", R"(
        for day = 1, 15 do
            local s = starScores[1][day] or {}
            print(string.format("day %d: %s %s %s", day, tostring(s.target), tostring(s.expert), tostring(s.mega)))
        end
    )");
    const KeshTest::RunResult r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "2"},
                                                       data, {}, KeshE2E::kHangGuardSeconds);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int storyDays[] = {1, 2, 0, 3, 4, 0, 5, 6, 0, 7, 8, 0, 9, 0, 10};
    for (int day = 1, challenge = 0; day <= 15; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const std::string prefix = "day " + std::to_string(day) + ": ";
        const size_t at = r.out.find(prefix);
        ASSERT_NE(at, std::string::npos) << r.out;
        int target = 0, expert = 0, mega = 0;
        if (std::sscanf(r.out.c_str() + at + prefix.size(), "%d %d %d", &target, &expert, &mega) != 3) {
            ADD_FAILURE() << "no star scores: " << r.out.substr(at, r.out.find('\n', at) - at);
            continue;
        }
        EXPECT_GT(target, 0);
        // Day 4 is the visit to the ward, whose own script brings its
        // patients; a challenge day has only its first star.
        const int story = storyDays[day - 1];
        if (story == 3) continue;
        const std::string level = story ? "clinic_" + std::to_string(story) : "clinic_c" + std::to_string(++challenge);
        const std::string script = KeshTest::readFile(KeshTest::sourceDir() + "/data/script/levels/" + level + ".lua");
        int patients = 0;
        for (size_t p = script.find("trigger = \"patient\""); p != std::string::npos;
             p = script.find("trigger = \"patient\"", p + 1))
            ++patients;
        if (!story) {
            EXPECT_LE(target, 10 * patients) << level;
            continue;
        }
        EXPECT_LT(target, expert);
        EXPECT_LT(expert, mega);
        EXPECT_LE(mega, 10 * patients) << level << " brings " << patients << " patients";
    }
}

}  // namespace EpisodeDays

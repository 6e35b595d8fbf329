// Every shift of the game that has a level script (episode 1's clinic
// days, the physiotherapy department's in episodes 3 and 4, the emergency
// department's in episodes 5 and 6, and the ward's in episode 2), played
// on the project's data as it is through --input from the saved profile of a
// player who has the shift's episode open to its last day and that shift
// selected: the title's PLAY, then Return twice (the level start on the
// map, then into the shift), and 30 s of the shift. A shift whose level,
// challenge, goal, star scores, resources or texts (a text it shows that
// no script gives) the data gets wrong says so on stderr, which fails the
// run, and the run must close cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace EpisodeDays {

struct Shift {
    int episode, shift;
    std::string level;
};
void PrintTo(const Shift& s, std::ostream* os) { *os << s.level << " on day " << s.shift << " of episode " << s.episode; }

// The shifts (1 to 15) of an episode's story and challenge days, in order:
// the clinic's episode has its challenges on days 3, 6, 9, 12 and 14, the
// ward's on days 2, 5, 8, 11 and 14.
std::vector<int> storyShifts(int episode) {
    return episode == 1 ? std::vector<int>{1, 2, 4, 5, 7, 8, 10, 11, 13, 15}
                        : std::vector<int>{1, 3, 4, 6, 7, 9, 10, 12, 13, 15};
}
std::vector<int> challengeShifts(int episode) {
    return episode == 1 ? std::vector<int>{3, 6, 9, 12, 14} : std::vector<int>{2, 5, 8, 11, 14};
}

// The game's end: shifts whose start entry in their episode's animation
// list (script/animations/epE_anim.lua) names a level of their own.
const Shift kShiftsWithLevelsOfTheirOwn[] = {{6, 15, "ward_finale"}};
bool hasLevelOfItsOwn(int episode, int shift) {
    for (const Shift& s : kShiftsWithLevelsOfTheirOwn)
        if (s.episode == episode && s.shift == shift) return true;
    return false;
}

// Every shift whose level script ("<room>_<story number>.lua" or
// "<room>_c<challenge number>.lua", or a level of its own) is in
// data/script/levels.
std::vector<Shift> shiftsWithLevelScripts() {
    std::vector<Shift> shifts(std::begin(kShiftsWithLevelsOfTheirOwn), std::end(kShiftsWithLevelsOfTheirOwn));
    const std::string folder = KeshTest::sourceDir() + "/data/script/levels/";
    for (int episode = 1; episode <= 6; ++episode) {
        std::string room = episode == 1 ? "clinic" : "ward";
        // Episodes 3 and 4 are played in the physiotherapy department, episode
        // 4 with its own levels.
        if (episode == 3) room = "physio";
        if (episode == 4) room = "physio2";
        // Episodes 5 and 6 are played in the emergency department.
        if (episode == 5) room = "emergency";
        if (episode == 6) room = "emergency2";
        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<int> days = kind == 0 ? storyShifts(episode) : challengeShifts(episode);
            for (size_t n = 0; n < days.size(); ++n) {
                const std::string level = room + (kind == 0 ? "_" : "_c") + std::to_string(n + 1);
                if (std::filesystem::exists(folder + level + ".lua") && !hasLevelOfItsOwn(episode, days[n]))
                    shifts.push_back({episode, days[n], level});
            }
        }
    }
    return shifts;
}

// The profile's records of every episode before the shift's, each day won
// with three stars the map has presented.
std::string recordsBefore(const Shift& s) {
    std::string episodes;
    for (int episode = 1; episode < s.episode; ++episode) {
        std::string days;
        for (int day = 1; day <= 15; ++day)
            days += std::string(day > 1 ? ", " : "") + "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }";
        episodes += std::string(episode > 1 ? ", " : "") + "{ " + days + " }";
    }
    return "sh = { " + episodes + " }";
}

class GameShift : public testing::TestWithParam<Shift> {};

TEST_P(GameShift, StartsPlaysHalfAMinuteAndClosesCleanly) {
    const Shift& s = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = " + std::to_string(s.episode) +
                                        ", _unlockedShift = 15, _episodeId = " + std::to_string(s.episode) +
                                        ", _shiftId = " + std::to_string(s.shift) +
                                        ", neverShowHints = { \"CHALLENGE_MAP_START\" }, " + recordsBefore(s));
    KeshE2E::Play play;
    play.stepMs = 100;
    // The shift's first frame comes about 2 s after the second Return; 30 s
    // of it follow.
    play.frames = 290 + 300;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    KeshE2E::observe(dir, play, {.frames = {580}, .values = {{"scene", "scene()"}, {"dialogs", "dialogs()"}}});
    // The ward's challenge days are episode 2's: the ward's later episodes
    // have no challenges yet, and their challenge days, played for the star,
    // may say so once and nothing else.
    const bool noChallengeYet = s.episode > 2 && s.level.find("_c") != std::string::npos;
    play.stderrExpected = noChallengeYet;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, s.level + "-" + std::to_string(s.episode), play);
    if (noChallengeYet && !run.result.err.empty()) {
        const std::string line = "challenges: episode " + std::to_string(s.episode) + ", shift " +
                                 std::to_string(s.shift) + " (challenge day ";
        EXPECT_EQ(run.result.err.rfind(line, 0), 0u) << run.result.err;
        EXPECT_EQ(run.result.err.find('\n'), run.result.err.size() - 1) << "nothing else: " << run.result.err;
    }
    // (A short challenge day may show its result by then.)
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(580, "scene"), "game") << "in the shift, off the map";
    EXPECT_EQ(seen.text(580, "dialogs").find("levelStart"), std::string::npos) << "past the level start";
}

INSTANTIATE_TEST_SUITE_P(EpisodeDaysEndToEnd, GameShift, testing::ValuesIn(shiftsWithLevelScripts()),
                         [](const testing::TestParamInfo<Shift>& info) {
                             return "episode" + std::to_string(info.param.episode) + "_shift" +
                                    std::to_string(info.param.shift);
                         });

}  // namespace EpisodeDays

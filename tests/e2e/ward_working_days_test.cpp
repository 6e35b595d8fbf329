// The ward's working days (episode 2's story shifts from its sixth day on),
// each played on the project's data as it is through --input in frames of
// 100 ms, from the saved profile of a player who has won every day of the
// episode before it and has that day open and selected: the title's PLAY,
// Return for the day's level start and Return into its shop, START, then
// the shift played by a habit, and its result continued. Each day is won
// (its first star at least) and opens the next. The episode's last day
// then plays its story at the reception, whose click leads to the map,
// where episode 3 is open on its first day. The habit is that of
// e2e/ward_habit.h.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/saved_state.h"
#include "e2e/ward_habit.h"

namespace WardWorkingDays {

using KeshE2E::WardPoint;
std::string click(int f, WardPoint at) { return KeshE2E::wardClick(f, at); }

// A day: its shift in the episode, the frames from the START of its shop
// to its result (by which it has shown), whether the habit sends the
// entertainer after the heroine, and the frame after START of the habit's
// first round and the station that round serves (its number in the habit's
// turn), which fit the habit's rounds to the day's patients.
struct Day {
    int shift, frames;
    bool withEntertainer = false;
    int firstRound = 40, firstStation = 0;
};
void PrintTo(const Day& d, std::ostream* os) { *os << "shift " << d.shift; }

// The profile of a player who has won every day of episode 2 before the
// day (its stars presented on the map), the day open and selected.
std::string profileBefore(const Day& d) {
    std::string days;
    for (int day = 1; day < d.shift; ++day)
        days += std::string(day > 1 ? ", " : "") + "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }";
    return "_unlockedEpisode = 2, _unlockedShift = " + std::to_string(d.shift) +
           ", _episodeId = 2, _shiftId = " + std::to_string(d.shift) +
           ", neverShowHints = { \"CHALLENGE_MAP_START\" }, m = { [\"\"] = 1000 }, " +
           KeshE2E::episodeRecordsAfterTheFirst(days);
}

// The way in: the title's PLAY, Return for the level start, Return into the
// shift's shop, and its START in frame kStart (the cursor there first).
constexpr int kStart = 380;
constexpr WardPoint kShopStart{927, 743};
const std::string kWayIn = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\nframe " +
                           std::to_string(kStart - 1) + " mousemove 927 743\n" + click(kStart, kShopStart);

class WardWorkingDay : public testing::TestWithParam<Day> {};

TEST_P(WardWorkingDay, IsWonByTheHabitAndOpensTheNextDay) {
    const Day& d = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, profileBefore(d));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kWayIn;
    const int result = kStart + d.frames;
    for (int f = kStart + d.firstRound, n = d.firstStation; f < result - 60; f += 20, ++n)
        play.input += KeshE2E::wardHabitRound(n, f, d.withEntertainer);
    play.input += "frame " + std::to_string(result) + " key return\n";
    const bool last = d.shift == 15;
    // The last day's story at the reception, then a click on it.
    const int story = result + 50;
    if (last) play.input += click(story + 10, {512, 384});
    play.frames = result + 120;
    KeshE2E::observe(dir, play,
                     {.frames = {story, play.frames}, .values = {{"scene", "scene()"}, {"room", "roomName()"}}});
    // A day is over a thousand frames, among the suite's longer runs.
    play.hangGuardSeconds = 2 * KeshE2E::kHangGuardSeconds;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "ward-day" + std::to_string(d.shift), play);
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    // The day's story challenge, met by the habit: the fractures sent to the
    // x-ray (day 6), no golden heart for a fever patient (day 7: the habit's
    // leave with fewer hearts), pills with water fetched (day 9), treatments
    // within one minute (days 10 and 15), the metres walked (day 12), patients
    // entertained where the heroine works (day 13). The profile keeps it met.
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    EXPECT_TRUE(KeshSaved::dayRecord(profile, 2, d.shift).challengeDone) << saved;
    if (!last) {
        EXPECT_EQ(KeshSaved::furthestOpen(profile), 200 + d.shift + (d.shift % 3 == 1 ? 2 : 1))
            << "the next story day open: " << saved;
        return;
    }
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 301) << saved;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(story, "scene"), "roam") << "the story at the reception";
    EXPECT_EQ(seen.text(story, "room"), "reception");
    EXPECT_EQ(seen.text(play.frames, "scene"), "map") << "on the map after the story";
}

INSTANTIATE_TEST_SUITE_P(WardWorkingDaysEndToEnd, WardWorkingDay,
                         testing::Values(Day{6, 600}, Day{7, 650}, Day{9, 650}, Day{10, 650, false, 50}, Day{12, 700},
                                         Day{13, 700, true, 60, 1}, Day{15, 690}),
                         [](const testing::TestParamInfo<Day>& info) {
                             return "shift" + std::to_string(info.param.shift);
                         });

}  // namespace WardWorkingDays

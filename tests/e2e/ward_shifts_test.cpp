// Episode 2's first story shifts in the ward, each played on the project's
// data as it is through --input from the saved profile of a player who has
// the day open and selected, and won: the title's PLAY, the day picked on
// the map, Return for its level start (and the shop's START where the day
// has one), then the habit of a player who reads the screen, every few
// seconds until the shift is over; its result continued, the next story
// day open. Each day is a test (and a ctest entry) of its own.
//
// The habit, a round at a time: each patient waiting on the bench, the
// gurney or a chair is sent to each station of the day in turn (only the
// one her balloon shows takes her); then the heroine is called to the
// blood-pressure stand, whose dot is pressed and held for two seconds, and
// to the reflex stool, whose dot is tapped four times (a patient there
// needs three), and to the x-ray where the day has x-rays; last the
// checkout desk. On day 4 the heroine first brings Gus his pills and water,
// the empty jar refilled first. Frames are 100 ms; the game plays a fixed step with the
// same random draws every run, so each day ends on the same frame.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/saved_state.h"

namespace WardShifts {

// Where things stand on the screen: the gurney's and the chairs' patients,
// the reflex stool, the blood-pressure stand (the dots of both over their
// feet, kDotY), the x-ray and the
// examination table; the jar of pills, the jug of water and Gus's bedside;
// the checkout desk; the result's CONTINUE and the shop's START.
constexpr int kSeats[][2] = {{100, 490}, {180, 490}, {260, 490}, {63, 652}, {180, 590}, {260, 590}};
constexpr int kReflexX = 540, kReflexY = 190, kPressureX = 710, kPressureY = 170, kDotY = 215, kXrayX = 940, kXrayY = 345,
              kExamX = 700, kExamY = 600, kJarX = 732, kJugX = 812, kDispenserY = 332, kBedsideX = 430,
              kBedsideY = 180, kDeskX = 560, kDeskY = 440, kContinueX = 512, kContinueY = 510, kStartX = 925,
              kStartY = 742;

// An event of the mouse at (x, y) in frame f.
std::string press(int f, const char* what, int x, int y) {
    return "frame " + std::to_string(f) + " " + what + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string clickAt(int f, int x, int y) { return press(f, "click", x, y); }

struct Day {
    int day;
    const char* level;
    int mapX;          // the day on the map's first row of episode 2
    bool shop;         // the shop opens before the shift
    bool xrays, gus;   // the day's x-ray patients; Gus and his medicine
    bool challenge;    // the day's story challenge, met by the habit
    int habitFrom, habitTo, result;  // the habit's frames, and when the result shows
};
void PrintTo(const Day& d, std::ostream* os) { *os << d.level << " on day " << d.day; }

const Day kDays[] = {
    {3, "ward_2", 512, true, false, false, true, 300, 1400, 1550},
    {4, "ward_3", 662, false, true, true, true, 280, 1400, 1550},
};

// The input of the day: the way in, the habit's rounds, the result's
// continue.
std::string playTheDay(const Day& d) {
    std::string in = "frame 188 click 512 175\n" + clickAt(206, d.mapX, 280) + "frame 214 key return\n";
    if (d.shop) in += clickAt(285, kStartX, kStartY);
    std::vector<std::pair<int, int>> stations = {{kReflexX, kReflexY}, {kPressureX, kPressureY}, {kExamX, kExamY}};
    if (d.xrays) stations.push_back({kXrayX, kXrayY});
    int f = d.habitFrom;
    if (d.gus) {
        in += clickAt(f, kJarX, kDispenserY) + clickAt(f + 50, kJarX, kDispenserY) +
              clickAt(f + 51, kJugX, kDispenserY) + clickAt(f + 70, kBedsideX, kBedsideY);
        f += 80;
    }
    while (f < d.habitTo) {
        int k = 0;
        for (const auto& seat : kSeats)
            for (const auto& [x, y] : stations) {
                in += clickAt(f + k, seat[0], seat[1]) + clickAt(f + k, x, y);
                ++k;
            }
        k = 24;
        in += clickAt(f + k, kPressureX, kPressureY) + press(f + k + 6, "lbuttondown", kPressureX, kDotY) +
              press(f + k + 26, "lbuttonup", kPressureX, kDotY) + clickAt(f + k + 28, kReflexX, kReflexY);
        for (int t : {34, 37, 40, 43}) in += clickAt(f + k + t, kReflexX, kDotY);
        if (d.xrays) in += clickAt(f + k + 46, kXrayX, kXrayY);
        k += 56;
        in += clickAt(f + k, kDeskX, kDeskY);
        f += k + 2;
    }
    return in + clickAt(d.result, kContinueX, kContinueY);
}

class WardShift : public testing::TestWithParam<Day> {};

TEST_P(WardShift, AHabitOfReadingTheScreenWinsIt) {
    const Day& d = GetParam();
    KeshTest::TempDir dir;
    std::string before;
    for (int day = 1; day < d.day; ++day)
        before += std::string(day > 1 ? ", " : "") + (day == 2 ? "{ sua = true }" : "{ hhs = 60, hssa = 1, ntsf = 1, sua = true }");
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 2, _unlockedShift = " + std::to_string(d.day) +
                                        ", _episodeId = 2, _shiftId = " + std::to_string(d.day) +
                                        ", neverShowHints = { \"CHALLENGE_MAP_START\" }, "
                                        "seenIntroductionObjects = { \"ward_pills\", \"ward_water\" }, " +
                                        KeshE2E::episodeRecordsAfterTheFirst(before));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = d.result + 40;
    play.input = playTheDay(d);
    // A whole day, some 1,500 frames: as long as a start of the episode's
    // run.
    play.hangGuardSeconds = 3 * KeshE2E::kHangGuardSeconds;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, d.level, play);
    ASSERT_EQ(run.picture.width, 1024u);

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    const KeshSaved::DayRecord record = KeshSaved::dayRecord(profile, 2, d.day);
    EXPECT_GE(record.stars, 1) << "won: " << record;
    // Day 3's quick bonuses (gestures ended in time), day 4's "ALWAYS A NEW
    // PATIENT" (the habit does no two steps in a row on one patient): the
    // profile keeps the challenge met.
    EXPECT_EQ(record.challengeDone, d.challenge) << record;
    // The next story day open: day 4 after day 3, day 6 after day 4 (past
    // the challenge day 5).
    const int next = d.day + (d.day % 3 == 1 ? 2 : 1);
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 200 + next) << saved;
}

INSTANTIATE_TEST_SUITE_P(WardShiftsEndToEnd, WardShift, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<Day>& info) {
                             return "Episode2Day" + std::to_string(info.param.day);
                         });

}  // namespace WardShifts

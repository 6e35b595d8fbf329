// The ward's first working day (episode 2, day 1), played on the project's
// data as it is through --input from the saved profile of a player who has
// finished episode 1 and seen the ward's opening (as playTheShift), in frames
// of 100 ms counted from the shift's first frame, once for each difficulty
// the player may choose. A click on the lamp earns its 100 points, once; the
// patients who then come in at the door, one after another, wait on the
// bench with their balloons: the examination table's icon, or the reflex
// stool's. A player who reads the screen sends each to what her balloon
// shows (a patient sent to a station that does not treat her step is
// refused), calls the heroine to the reflex stool and taps its dot, and
// checks them out at the desk. The day is won with its three stars, its
// story challenge ("EARN THE FIRST STAR") met, and the result's continue
// leaves the next story day, day 3 past the challenge day 2, open. The
// day's two visitors and the one who closes it each stand in a place of
// her own (the observer's placesOf).

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/saved_state.h"

namespace WardFirstDay {

// On the screen (the ward at half size): the lamp, the bench's three
// places, the examination table, the reflex stool and its dot, the
// checkout desk.
constexpr int kLampX = 632, kLampY = 308, kTableX = 700, kTableY = 600, kReflexX = 540, kReflexY = 190,
              kDotY = 215, kDeskX = 560, kDeskY = 440;
constexpr int kBench[][2] = {{100, 490}, {180, 490}, {260, 490}};

std::string clickOn(int frame, int x, int y) {
    return "frame " + std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The lamp first (clicked thrice: it pays once); then a round every four seconds once the patients come
// in: each place on the bench sent to the table and to the reflex stool,
// the heroine called to the stool and its dot tapped four times (three
// are asked), and the desk. The result's continue after the last round.
constexpr int kResult = 380;
std::string theDay() {
    std::string input = "frame 5 mousemove 632 308\n" + clickOn(6, kLampX, kLampY) + clickOn(8, kLampX, kLampY) +
                        clickOn(10, kLampX, kLampY);
    for (int f = 95; f < 300; f += 40) {
        int k = 0;
        for (const auto& place : kBench) {
            input += clickOn(f + k, place[0], place[1]) + clickOn(f + k + 1, kTableX, kTableY) +
                     clickOn(f + k + 2, place[0], place[1]) + clickOn(f + k + 3, kReflexX, kReflexY);
            k += 4;
        }
        input += clickOn(f + 14, kReflexX, kReflexY);
        for (int t : {22, 25, 28, 31}) input += clickOn(f + t, kReflexX, kDotY);
        input += clickOn(f + 35, kDeskX, kDeskY);
    }
    return input + "frame " + std::to_string(kResult) + " key return\n";
}

struct Difficulty {
    const char* name;
    int difficulty;  // the profile's "_difficulty": 0 easy, 1 medium, 2 hard
};
void PrintTo(const Difficulty& d, std::ostream* os) { *os << d.name; }

class WardFirstDayPlayed : public testing::TestWithParam<Difficulty> {};

TEST_P(WardFirstDayPlayed, IsWonWithItsPatientsAndOpensTheNextDay) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_difficulty = " + std::to_string(GetParam().difficulty) + ", " +
                                        KeshE2E::kAfterTheFirstEpisode,
                               KeshE2E::kWardOpeningSeen);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kResult + 20;
    play.input = theDay();
    // The visitors' places once the closing one has come, as the result
    // shows.
    constexpr int kVisitorsRead = kResult - 5;
    KeshE2E::observe(dir, play,
                     {.frames = {kVisitorsRead},
                      .values = {{"visitors", "placesOf('visitor')"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playAlongTheWayIn(dir, "first-day", play, KeshE2E::kIntoTheShift,
                                                            KeshE2E::kShiftsFirstFrame);
    ASSERT_EQ(run.picture.width, 1024u);
    // The two visitors of the day and the closing one, each in a place of
    // her own.
    std::istringstream places(KeshE2E::observed(run).text(kVisitorsRead, "visitors"));
    const std::vector<std::string> visitors{std::istream_iterator<std::string>(places), {}};
    EXPECT_EQ(visitors.size(), 3u);
    EXPECT_EQ(std::set<std::string>(visitors.begin(), visitors.end()).size(), visitors.size()) << "no two at one place";
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    // The lamp's 100 (once, however often it is clicked) and at least 35
    // from the patients: the third star.
    const KeshSaved::DayRecord first = KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), 2, 1);
    EXPECT_GE(first.best, 135) << saved;
    EXPECT_LT(first.best, 200) << saved;
    EXPECT_EQ(first.stars, 3) << saved;
    EXPECT_NE(saved.find("[\"hcc\"] = true"), std::string::npos) << "the story challenge met";
    EXPECT_NE(saved.find("[\"_unlockedShift\"] = 3,"), std::string::npos) << "day 3 open";
}

// The day's goal is the first star, which the lamp earns: a player who
// does not click it sees an arrow over it some ten seconds in (the hints'
// node of the lamp's arrow, read by frame), which stays until the lamp is
// clicked. Read in the frames around those moments, the play ends soon
// after the click.
TEST(WardFirstDayLamp, AnArrowPointsAtTheLampUntilItIsClicked) {
    static constexpr KeshTest::Rgb kArrow{255, 196, 24};
    constexpr int kBefore = 95, kPointed = 115, kClicked = 120, kAfter = 130;
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_difficulty = 1, " + KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kAfter + 1;
    play.shots = {50, kPointed, kAfter};
    play.input = clickOn(kClicked, kLampX, kLampY);
    const KeshE2E::Watch watch{.frames = {50, kBefore, kPointed, kClicked - 1, kAfter},
                               .values = {{"arrow", "shown('WARD_LAMP_ARROW')"}},
                               .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playAlongTheWayIn(dir, "lamp", play, KeshE2E::kIntoTheShift,
                                                            KeshE2E::kShiftsFirstFrame);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const auto& [frame, pointed] :
         {std::pair{50, false}, {kBefore, false}, {kPointed, true}, {kClicked - 1, true}, {kAfter, false}})
        EXPECT_EQ(seen.text(frame, "arrow"), pointed ? "true" : "false") << frame;
    // Drawn above the lamp.
    auto arrowPixels = [&run](int frame) {
        return KeshTest::findColour(KeshTest::partOf(run.shots.at(frame), kLampX - 60, kLampY - 200, 120, 200), kArrow, 2)
            .count;
    };
    ASSERT_EQ(run.shots.at(kPointed).width, 1024u);
    EXPECT_EQ(arrowPixels(50), 0) << "none at first";
    EXPECT_GT(arrowPixels(kPointed), 100) << "the arrow over the lamp";
    EXPECT_EQ(arrowPixels(kAfter), 0) << "gone once the lamp is on";
}

INSTANTIATE_TEST_SUITE_P(WardFirstDayEndToEnd, WardFirstDayPlayed,
                         testing::Values(Difficulty{"easy", 0}, Difficulty{"medium", 1}, Difficulty{"hard", 2}),
                         [](const testing::TestParamInfo<Difficulty>& info) { return info.param.name; });

}  // namespace WardFirstDay

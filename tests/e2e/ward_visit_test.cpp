// Episode 1's day 4, the visit to the ward, played on the project's data as
// it is from a saved profile through --input (frames of 100 ms): the three
// patients waiting as the shift opens, Ann and Bo on their chairs and Cy on
// the gurney, are each sent to the examination table, walk to the checkout
// desk by themselves, and the desk's click checks them out together. The
// shift runs on while more patients come in at the door (still without a
// dialog half a minute in) and ends by itself; its result continued, the
// day's record keeps the score: the first star, not yet the second.
// Nothing is printed.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace {

using KeshE2E::clickAt;

// Ann's and Bo's chairs, Cy's gurney by the door, the examination table and
// the desk on the screen.
constexpr int kAnnX = 180, kBoX = 260, kChairsY = 575, kCyX = 63, kCyY = 660, kTableX = 700, kTableY = 600,
              kDeskX = 560, kDeskY = 440;

// The first star's score, once the three are checked out; half a minute
// into the shift; the result continued once it has counted the score up,
// back to the map.
constexpr int kCheckedOut = 400, kHalfAMinuteIn = 610, kResultContinued = 800, kOnTheMap = 840;

// The title's PLAY, Return in the level start and into the shift, whose
// fade has ended by frame 320; each patient to the table once the one
// before has left it, then the desk.
const std::string kThreeExamined = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" +
                                   clickAt(320, kAnnX, kChairsY) + clickAt(322, kTableX, kTableY) +
                                   clickAt(332, kBoX, kChairsY) + clickAt(334, kTableX, kTableY) +
                                   clickAt(344, kCyX, kCyY) + clickAt(346, kTableX, kTableY) +
                                   clickAt(356, kDeskX, kDeskY) + "frame 358 mousemove 900 100\n";
const std::string kResultContinue = "frame " + std::to_string(kResultContinued) + " key return\n";

// The value of the day's record key, as the profile file writes it.
std::string dayFourValue(const std::string& saved, const std::string& key) {
    const size_t days = saved.find("[\"sh\"]");
    const size_t day = saved.find("[4] = {", days == std::string::npos ? 0 : days);
    if (day == std::string::npos) return "";
    const size_t at = saved.find("[\"" + key + "\"] = ", day);
    if (at == std::string::npos || at > saved.find('}', day)) return "";
    const size_t from = at + key.size() + 7;
    return saved.substr(from, saved.find(',', from) - from);
}

// The play up to half a minute in, read by frame: the first star's score
// once the three are checked out, and the shift (no dialog over it) still
// running with it.
TEST(WardVisitEndToEnd, TreatingTheThreeWaitingPatientsEarnsTheFirstStarInAShiftThatRunsOn) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsThreeDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kHalfAMinuteIn + 1;
    play.input = kThreeExamined;
    const KeshE2E::Watch watch{.frames = {kCheckedOut, kHalfAMinuteIn},
                               .values = {{"scene", "scene()"}, {"dialogs", "dialogs()"}, {"score", "score()"},
                                          {"stars", "stars()"}}};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "visit", play));
    for (int frame : {kCheckedOut, kHalfAMinuteIn}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(seen.text(frame, "scene"), "game");
        EXPECT_EQ(seen.text(frame, "dialogs"), "") << "the shift still runs";
        EXPECT_GE(seen.number(frame, "score"), 25) << "the first star's score";
        EXPECT_EQ(seen.number(frame, "stars"), 1) << "not yet the second";
    }
}

// The whole day: the shift ends by itself, and its result continued, the
// day's record keeps the score. Nothing is printed.
TEST(WardVisitEndToEnd, TheDaysRecordKeepsTheFirstStarOnceTheShiftHasEndedByItself) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsThreeDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kOnTheMap;
    play.input = kThreeExamined + kResultContinue;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "visit", play);
    EXPECT_EQ(run.result.out, "") << "nothing printed";

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const std::string score = dayFourValue(saved, "hhs");
    ASSERT_FALSE(score.empty()) << saved;
    EXPECT_GE(std::stoi(score), 25) << "the first star's score";
    EXPECT_EQ(dayFourValue(saved, "hssa"), "1") << "one star";
}

}  // namespace

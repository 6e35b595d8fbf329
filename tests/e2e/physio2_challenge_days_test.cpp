// Episode 4's challenge days in the physiotherapy department (days 2, 5,
// 8, 11 and 14, levels "physio2_c1" ... "physio2_c5"), each played on the
// project's data as it is through --input in frames of 100 ms from the
// saved profile of a player at episode 4's start
// (e2e/saved_profiles.h) moved on to that day, the days before
// it won: the title's PLAY, Return for the day's level start on the map
// and Return into the shift, which a player then plays as she sees it.
// Frames below are counted from the shift's first frame.
//
// Each day is won: its challenge's icon shows on the bar's open drawer as
// the shift begins; a challenge met during the shift shows the check mark
// on the drawer (the "IN A ROW!" steps, the heroine there first, and the
// desk's runs of three, whose check shows once the shift is over); the
// result shows the day's diamond, and the profile has the day completed
// and one diamond more. Two days are lost as a player sees them lost: an ice
// pack taken off the tray again, and the heroine left standing.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace Physio2ChallengeDays {

using KeshTest::findColour;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// Where they stand on the screen (the department's canvas shown at half
// size): the three chairs, the table, the treadmill, the weights bench, the
// dispensers of ice packs and bandages, the desk and the tray's first place.
enum Place { kChair1, kChair2, kChair3, kTable, kTreadmill, kWeights, kIce, kBandages, kDesk, kTray, kNowhere };
constexpr int kPlaceX[] = {130, 220, 310, 410, 640, 900, 808, 918, 840, 118},
              kPlaceY[] = {580, 580, 580, 300, 290, 350, 182, 182, 560, 738};

// A click on a place, two frames after one on the place it sends from (a
// chair's patient, or one waiting at a station for her next step) when it
// sends a patient there.
struct Step {
    int frame;
    Place from, place;
};

// The drawer's icon, where it stands while the drawer is open.
long iconPixels(const RgbPicture& picture, Rgb colour) {
    return findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}
// Whether the result names the challenge missed ("CHALLENGE MISSED: ...")
// among the texts shown in that frame.
bool namesTheChallengeMissed(const KeshE2E::Observed& seen, int frame) {
    return seen.text(frame, "texts").find("CHALLENGE MISSED: ") != std::string::npos;
}

// The shift's first frame comes about 2 s after the second Return.
constexpr int kIntoTheShift = 290;
// The shift's state, the texts shown and the result's diamond.
const std::vector<std::pair<std::string, std::string>> kStateAndTexts = [] {
    auto values = KeshE2E::kShiftState;
    values.push_back({"texts", "shownTexts()"});
    values.push_back(KeshE2E::kResultDiamond);
    return values;
}();
const std::string kIntoTheDay = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";

std::string click(int f, Place place) {
    return "frame " + std::to_string(f) + " click " + std::to_string(kPlaceX[place]) + " " +
           std::to_string(kPlaceY[place]) + "\n";
}

// The diamonds in the profile's wallet; -1000 without them.
int diamonds(const std::string& saved) { return KeshSaved::diamonds(KeshSaved::savedPlayers(saved).current()); }

// Plays the day from the profile with the steps, the pictures of the
// given frames kept.
KeshE2E::GameRun playDay(const KeshTest::TempDir& dir, int shift, const std::string& name,
                         const std::vector<Step>& steps, std::vector<int> shots) {
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(4, shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay;
    for (const Step& step : steps) {
        const int f = kIntoTheShift + step.frame;
        if (step.from != kNowhere) play.input += click(f - 2, step.from);
        play.input += click(f, step.place);
    }
    int last = 0;
    KeshE2E::observe(dir, play, {.frames = shots, .values = kStateAndTexts, .offset = kIntoTheShift});
    for (int& frame : shots) {
        frame += kIntoTheShift;
        last = std::max(last, frame);
    }
    play.shots = shots;
    play.frames = last;
    KeshE2E::GameRun run = KeshE2E::playTheData(dir, name, play);
    std::map<int, RgbPicture> inShift;
    for (auto& [frame, picture] : run.shots) inShift[frame - kIntoTheShift] = std::move(picture);
    run.shots = std::move(inShift);
    return run;
}

struct Day {
    int shift;
    std::string level;
    Rgb icon;
    std::vector<Step> steps;
    int done;  // a frame where the drawer shows the check mark; 0 where it does not open before the result
    int result;
};
void PrintTo(const Day& d, std::ostream* os) { *os << d.level << " on day " << d.shift; }

// The shift's first frames, the drawer open with the day's icon.
constexpr int kOpen = 30;

// The days' icons: a bin struck through on teal, a chain on violet, a flag
// on blue, three patients on amber, a runner on magenta.
const Day kDays[] = {
    // "WASTE NO ICE PACK OR BANDAGE": eight patients one after another,
    // three of them ankles, each ankle's ice pack and bandage fetched once
    // and handed over at the table (a second click there, once the heroine
    // stands by her; the last ankle's pair was fetched for the one before);
    // 42 points.
    {2, "physio2_c1", {20, 120, 120},
     {{38, kChair1, kTable}, {40, kNowhere, kIce}, {42, kNowhere, kBandages}, {50, kNowhere, kTable},
      {56, kNowhere, kTable}, {68, kTable, kTreadmill}, {72, kChair1, kWeights}, {80, kNowhere, kTreadmill},
      {84, kNowhere, kWeights}, {102, kChair1, kTable}, {114, kNowhere, kTable}, {132, kChair1, kTreadmill},
      {144, kNowhere, kTreadmill}, {150, kNowhere, kDesk}, {162, kChair1, kTable}, {164, kNowhere, kIce},
      {166, kNowhere, kBandages}, {174, kNowhere, kTable}, {180, kNowhere, kTable}, {198, kChair1, kWeights},
      {210, kNowhere, kWeights}, {220, kNowhere, kTable}, {226, kNowhere, kTable}, {242, kChair1, kTreadmill},
      {254, kNowhere, kTreadmill}, {264, kChair1, kTable}, {270, kChair2, kWeights}, {276, kNowhere, kTable},
      {282, kNowhere, kTable}, {294, kNowhere, kWeights}, {300, kTable, kTreadmill}, {312, kNowhere, kTreadmill},
      {330, kNowhere, kDesk}, {350, kChair3, kTreadmill}, {362, kNowhere, kTreadmill}, {400, kNowhere, kDesk}},
     0, 500},
    // "EARN "IN A ROW!" 4 TIMES": each group of three sent to its stations
    // first, then the heroine called to the three: two in a row each time;
    // 35 points.
    {5, "physio2_c2", {150, 70, 200},
     {{80, kChair1, kTable}, {84, kChair2, kTreadmill}, {88, kChair3, kWeights}, {100, kNowhere, kTable},
      {102, kNowhere, kTreadmill}, {104, kNowhere, kWeights}, {200, kChair1, kTable}, {204, kChair2, kTreadmill},
      {208, kChair3, kWeights}, {220, kNowhere, kTable}, {222, kNowhere, kTreadmill}, {224, kNowhere, kWeights},
      {226, kNowhere, kDesk}, {320, kChair1, kTable}, {324, kChair2, kTreadmill}, {328, kChair3, kWeights},
      {340, kNowhere, kTable}, {342, kNowhere, kTreadmill}, {344, kNowhere, kWeights}, {346, kNowhere, kDesk},
      {430, kNowhere, kDesk}},
     325, 575},
    // "BE AT A FREE STATION BEFORE ITS PATIENT 6 TIMES": the heroine sent
    // to the free station the next patient's balloon shows, the patient
    // sent there once she stands by it, the heroine then called; the desk
    // after each three: 114 points, the quick hearts every time.
    {8, "physio2_c3", {30, 60, 160},
     {{40, kNowhere, kTreadmill}, {54, kChair1, kTreadmill}, {66, kNowhere, kTreadmill}, {80, kNowhere, kTable},
      {94, kChair1, kTable}, {106, kNowhere, kTable}, {120, kNowhere, kWeights}, {134, kChair1, kWeights},
      {146, kNowhere, kWeights}, {150, kNowhere, kDesk}, {200, kNowhere, kTable}, {214, kChair1, kTable},
      {226, kNowhere, kTable}, {240, kNowhere, kTreadmill}, {254, kChair1, kTreadmill}, {266, kNowhere, kTreadmill},
      {280, kNowhere, kWeights}, {294, kChair1, kWeights}, {306, kNowhere, kWeights}, {310, kNowhere, kDesk},
      {360, kNowhere, kTreadmill}, {374, kChair1, kTreadmill}, {386, kNowhere, kTreadmill}, {400, kNowhere, kWeights},
      {414, kChair1, kWeights}, {426, kNowhere, kWeights}, {440, kNowhere, kTable}, {454, kChair1, kTable},
      {466, kNowhere, kTable}, {490, kNowhere, kDesk}},
     325, 690},
    // "ONLY CHECKOUTS OF 3 PATIENTS SCORE": each group seen to, and the
    // desk clicked once the group's three wait there; the last group's run
    // begins with two: 69 points.
    {11, "physio2_c4", {190, 110, 20},
     {{40, kChair1, kTable}, {52, kNowhere, kTable}, {70, kChair1, kTreadmill}, {82, kNowhere, kTreadmill},
      {100, kChair1, kWeights}, {112, kNowhere, kWeights}, {150, kNowhere, kDesk}, {190, kChair1, kTable},
      {192, kNowhere, kIce}, {194, kNowhere, kBandages}, {202, kNowhere, kTable}, {222, kNowhere, kTable},
      {236, kTable, kTreadmill}, {240, kChair1, kWeights}, {248, kNowhere, kTreadmill}, {252, kNowhere, kWeights},
      {262, kChair2, kTable}, {274, kNowhere, kTable}, {310, kNowhere, kDesk}, {340, kChair1, kTreadmill},
      {352, kNowhere, kTreadmill}, {370, kChair1, kTable}, {382, kNowhere, kTable}, {424, kNowhere, kTable},
      {440, kTreadmill, kWeights}, {452, kNowhere, kWeights}, {522, kChair1, kWeights}, {534, kNowhere, kWeights},
      {575, kNowhere, kDesk}},
     617, 680},
    // "NEVER STAND STILL FOR 6 SECONDS": the heroine sent to the weights
    // at once, then each group seen to and checked out; the shift closes
    // as the last group comes in, and the last patient is sent to the
    // weights while "THE SHIFT IS OVER" shows. Once the last has paid, the
    // day is over and won: she need not pace the empty room: 137 points.
    {14, "physio2_c5", {200, 40, 130},
     {{20, kNowhere, kWeights},    {40, kChair1, kTable},        {52, kNowhere, kTable},    {70, kChair1, kTreadmill},
      {82, kNowhere, kTreadmill},  {100, kChair1, kWeights},     {112, kNowhere, kWeights}, {150, kNowhere, kDesk},
      {190, kChair1, kTable},      {202, kNowhere, kTable},      {220, kChair1, kTreadmill}, {232, kNowhere, kTreadmill},
      {250, kChair1, kWeights},    {262, kNowhere, kWeights},    {300, kNowhere, kDesk},    {340, kChair1, kTable},
      {352, kNowhere, kTable},     {370, kChair1, kTreadmill},   {382, kNowhere, kTreadmill}, {400, kChair1, kWeights},
      {412, kNowhere, kWeights},   {450, kNowhere, kDesk},       {490, kChair1, kTable},    {502, kNowhere, kTable},
      {520, kChair1, kTreadmill},  {532, kNowhere, kTreadmill},  {550, kChair1, kWeights},  {562, kNowhere, kWeights},
      {600, kNowhere, kDesk}},
     640, 700},
};

class Physio2ChallengeDay : public testing::TestWithParam<Day> {};

TEST_P(Physio2ChallengeDay, IsWonWithItsChallengeDone) {
    const Day& day = GetParam();
    KeshTest::TempDir dir;
    std::vector<int> shots = {kOpen, day.result};
    if (day.done) shots.push_back(day.done);
    const KeshE2E::GameRun run = playDay(dir, day.shift, day.level, day.steps, shots);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& open = run.shots.at(kOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_EQ(seen.text(kOpen, "drawer"), "true");
    EXPECT_GT(iconPixels(open, day.icon), 600) << "the day's icon";
    if (day.done) {
        EXPECT_EQ(seen.text(day.done, "drawer"), "true");
        EXPECT_EQ(seen.text(day.done, "challengeIcon"), KeshE2E::kChallengeMet) << "the challenge met";
    }
    EXPECT_EQ(seen.text(day.result, "diamond"), "1") << "the day's diamond lit on the result";
    EXPECT_FALSE(namesTheChallengeMissed(seen, day.result)) << seen.text(day.result, "texts");
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_TRUE(KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), 4, day.shift).challengeDone)
        << "the day completed\n" << saved;
    EXPECT_EQ(diamonds(saved), diamonds(KeshE2E::episodeProfileAt(4, day.shift)) + 1) << "its diamond earned\n" << saved;
}

INSTANTIATE_TEST_SUITE_P(EpisodeFour, Physio2ChallengeDay, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<Day>& info) { return info.param.level; });

// A day lost as a player sees it: the drawer opens with the lost icon
// (where the shift still runs long enough to show it), the result shows no
// diamond and names the challenge missed ("CHALLENGE MISSED: " and its
// text), and the profile keeps the day not completed and its diamonds.
struct Loss {
    int shift;
    std::string level;
    std::vector<Step> steps;
    int lost;  // a frame where the drawer shows the lost icon; 0 where the shift ends at once
    int result;
};
void PrintTo(const Loss& l, std::ostream* os) { *os << l.level << " lost"; }

const Loss kLosses[] = {
    // An ice pack fetched, then taken off the tray again by a click on it:
    // wasted; three seconds on, the shift is over.
    {2, "physio2_c1", {{20, kNowhere, kIce}, {30, kNowhere, kTray}}, 40, 90},
    // The heroine left standing where she is: the bar counts the six
    // seconds down, and the shift ends as it runs out.
    {14, "physio2_c5", {}, 0, 90},
};

class Physio2ChallengeDayLost : public testing::TestWithParam<Loss> {};

TEST_P(Physio2ChallengeDayLost, EndsTheShiftWithoutTheDiamond) {
    const Loss& loss = GetParam();
    KeshTest::TempDir dir;
    std::vector<int> shots = {kOpen, loss.result};
    if (loss.lost) shots.push_back(loss.lost);
    const KeshE2E::GameRun run = playDay(dir, loss.shift, loss.level + "-lost", loss.steps, shots);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    ASSERT_EQ(run.shots.at(kOpen).width, 1024u);
    EXPECT_EQ(seen.text(kOpen, "scene") + "|" + seen.text(kOpen, "dialogs"), "game|") << "the shift still runs";
    if (loss.lost) {
        EXPECT_EQ(seen.text(loss.lost, "drawer"), "true");
        EXPECT_EQ(seen.text(loss.lost, "challengeIcon"), KeshE2E::kChallengeLost) << "the lost icon";
    }
    EXPECT_EQ(seen.text(loss.result, "dialogs"), "levelDone") << "the result";
    EXPECT_EQ(seen.text(loss.result, "diamond"), "0") << "no diamond lit";
    EXPECT_TRUE(namesTheChallengeMissed(seen, loss.result)) << seen.text(loss.result, "texts");
    KeshSaved::expectChallengeLost(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)), 4, loss.shift,
                                   diamonds(KeshE2E::episodeProfileAt(4, loss.shift)));
}

INSTANTIATE_TEST_SUITE_P(EpisodeFour, Physio2ChallengeDayLost, testing::ValuesIn(kLosses),
                         [](const testing::TestParamInfo<Loss>& info) { return info.param.level; });

}  // namespace Physio2ChallengeDays

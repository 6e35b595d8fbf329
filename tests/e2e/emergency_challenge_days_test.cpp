// Episode 5's challenge days 5, 8, 11 and 14 in the emergency department,
// each played on the project's data as it is from the saved profile of a
// player at the episode's start moved on to that day, as
// e2e/emergency_play.h says: its icon on the challenge bar as the shift
// begins, the check mark once the challenge is met (hidden under the
// banner "THE SHIFT IS OVER" on the days won at the shift's end), DAY
// COMPLETED and the day's diamond. The dispensers hold few splints and
// gauze pads on these days; the supplies beside them refill them. Three
// days are also lost as a player would lose them. Each start is a test of
// its own.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/emergency_play.h"

namespace EmergencyChallengeDays {

using namespace EmergencyPlay;

class EmergencyChallengeDay : public testing::TestWithParam<Shift> {};

TEST_P(EmergencyChallengeDay, IsWonWithItsChallengeDone) { playAndWin(5, GetParam()); }

// The days' first seven patients come alike: hurt wrists first, third,
// fifth and seventh. Each wrist is sent to the stretcher, its splint and
// gauze pad fetched, the heroine called there and the two handed over,
// then the wrist sent on to the plaster table; the supplies refill the
// dispensers after the first two wrists.
std::vector<Step> firstPatients(std::vector<Step> rest) {
    std::vector<Step> steps = {
        {38, kSeat1, kStretcher}, {40, kNowhere, kSplints}, {42, kNowhere, kGauze}, {50, kNowhere, kStretcher},
        {56, kNowhere, kStretcher}, {68, kOnStretcher, kPlaster}, {72, kSeat1, kStitches},
        {80, kNowhere, kPlaster}, {84, kNowhere, kStitches}, {102, kSeat1, kStretcher}, {104, kNowhere, kSplints},
        {106, kNowhere, kGauze}, {142, kNowhere, kStretcher}, {150, kNowhere, kStretcher}, {152, kSeat1, kPlaster},
        {162, kNowhere, kPlaster}, {166, kNowhere, kSupplies}, {170, kNowhere, kDesk},
        {226, kOnStretcher, kPlaster}, {230, kSeat1, kStretcher}, {232, kNowhere, kSplints},
        {234, kNowhere, kGauze}, {238, kNowhere, kStretcher}, {246, kNowhere, kStretcher},
        {282, kNowhere, kPlaster}, {286, kSeat1, kStitches}, {290, kNowhere, kStitches},
        {318, kOnStretcher, kPlaster}, {322, kNowhere, kPlaster}, {326, kSeat1, kStretcher},
        {328, kNowhere, kSplints}, {330, kNowhere, kGauze}, {334, kNowhere, kDesk}};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// Days 11 and 14 go on alike up to their burn: the last wrist handed over,
// the crash sent on from the stitching trolley to the plaster table, the
// cut stitched, the burn's dressing wound as the circle shows.
std::vector<Step> toTheBurn(std::vector<Step> rest) {
    std::vector<Step> steps = firstPatients(
        {{384, kNowhere, kStretcher}, {392, kNowhere, kStretcher}, {396, kOnStitches, kPlaster},
         {404, kNowhere, kPlaster}, {456, kSeat1, kStitches}, {460, kOnStretcher, kPlaster},
         {464, kNowhere, kStitches}, {468, kNowhere, kPlaster}, {474, kSeat2, kStretcher},
         {500, kNowhere, kStretcher}, {560, kNowhere, kWind}});
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

const Shift kDays[] = {
    // "REFILL THE DISPENSERS 3 TIMES": they hold two each. The first two
    // wrists empty both (two refills at the supplies); the last wrist takes
    // the last splint and gauze pad, and the supplies are clicked again
    // once it is handed over: 47 points, the star.
    {5, "emergency_c2", 580,
     firstPatients({{384, kNowhere, kStretcher}, {392, kNowhere, kStretcher}, {394, kNowhere, kSupplies},
                    {402, kOnStretcher, kPlaster}, {406, kSeat1, kStitches}, {420, kNowhere, kPlaster},
                    {440, kNowhere, kStitches}, {480, kNowhere, kDesk}, {520, kNowhere, kDesk}}),
     // A white arrow into an open box on teal.
     Rgb{20, 150, 140}, 30, 440},
    // "KEEP 1 IN EVERY DISPENSER": they hold three each; the first two
    // wrists take them down to one, the supplies fill them up before the
    // next, and the last two leave one in each; the crash is stitched and
    // then put in a cast. Won at the shift's end: 52 points, the star.
    {8, "emergency_c3", 590,
     firstPatients({{384, kNowhere, kStretcher}, {392, kNowhere, kStretcher}, {396, kOnStitches, kPlaster},
                    {400, kSeat1, kStitches}, {404, kNowhere, kPlaster}, {410, kNowhere, kStitches},
                    {446, kOnStretcher, kPlaster}, {450, kNowhere, kPlaster}, {490, kNowhere, kDesk},
                    {530, kNowhere, kDesk}}),
     // Three boxes stacked up on orange.
     Rgb{210, 120, 30}, 30, 0},
    // "HAND OVER SPLINTS AND GAUZE WITHIN 10 SECONDS": each wrist's splint
    // and gauze pad fetched once she lies on the stretcher and handed over
    // within seconds: 49 points, the star. Won at the shift's end (the desk
    // clicked while the closing notice shows checks the last ones out, so
    // the results follow at once).
    {11, "emergency_c4", 700, toTheBurn({{580, kNowhere, kDesk}, {620, kNowhere, kDesk}, {650, kNowhere, kDesk}}),
     // A white hourglass on purple.
     Rgb{120, 60, 180}, 30, 0},
    // "NEVER FETCH TWO ALIKE IN A ROW": every wrist's splint fetched before
    // its gauze pad; the fifth wrist comes late in the day. Won at the
    // shift's end: 59 points, the star.
    {14, "emergency_c5", 820,
     toTheBurn({{600, kNowhere, kDesk}, {606, kSeat1, kStretcher}, {608, kNowhere, kSplints},
                {610, kNowhere, kGauze}, {650, kNowhere, kStretcher}, {658, kNowhere, kStretcher},
                {700, kOnStretcher, kPlaster}, {704, kNowhere, kPlaster}, {744, kNowhere, kDesk}}),
     // A white square and a white disc side by side on pink.
     Rgb{230, 90, 150}, 30, 0},
};

INSTANTIATE_TEST_SUITE_P(EpisodeFive, EmergencyChallengeDay, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

// A start of episode 5's day from the saved profile moved on to it, into
// the shift as playAndWin goes, in frames of 100 ms.
KeshE2E::Play intoTheShift(const KeshTest::TempDir& dir, int shift) {
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(5, shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay;
    return play;
}

// A day lost as a player sees it: soon after the mistake the drawer opens
// with the lost icon, the shift ends, and the profile keeps the day played
// but undone and its diamonds as they were.
struct Loss {
    int shift;
    std::string level;
    // Clicks on places, in frames of the shift.
    std::vector<Step> steps;
    // Frames of the shift where the drawer shows the lost icon and the
    // result shows (continued 1 s later).
    int lost, result;
};
void PrintTo(const Loss& l, std::ostream* os) { *os << l.level << " lost"; }

const Loss kLosses[] = {
    // Three splints fetched at once: the last one empties the cabinet.
    {8, "emergency_c3", {{20, kNowhere, kSplints}, {22, kNowhere, kSplints}, {24, kNowhere, kSplints}}, 30, 70},
    // A splint fetched with nobody to hand it to: ten seconds on, it is
    // thrown off the tray.
    {11, "emergency_c4", {{20, kNowhere, kSplints}}, 130, 170},
    // Two splints fetched one after the other.
    {14, "emergency_c5", {{20, kNowhere, kSplints}, {24, kNowhere, kSplints}}, 30, 70},
};

class EmergencyChallengeDayLost : public testing::TestWithParam<Loss> {};

TEST_P(EmergencyChallengeDayLost, EndsTheShiftWithoutTheDiamond) {
    const Loss& loss = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::Play play = intoTheShift(dir, loss.shift);
    play.input += playedSteps(loss.steps);
    const int result = kIntoTheShift + loss.result;
    play.input += "frame " + std::to_string(result + 10) + " key return\n";
    play.frames = result + 70;
    KeshE2E::observe(dir, play, {.frames = {kIntoTheShift + loss.lost}, .values = KeshE2E::kShiftState});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, loss.level + "-lost", play);
    ASSERT_EQ(run.picture.width, 1024u);
    EXPECT_TRUE(KeshE2E::drawerOpen(run, kIntoTheShift + loss.lost));
    EXPECT_EQ(KeshE2E::observed(run).text(kIntoTheShift + loss.lost, "challengeIcon"), KeshE2E::kChallengeLost)
        << "the lost icon";
    KeshSaved::expectChallengeLost(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)), 5, loss.shift, 7);
}

INSTANTIATE_TEST_SUITE_P(EpisodeFive, EmergencyChallengeDayLost, testing::ValuesIn(kLosses),
                         [](const testing::TestParamInfo<Loss>& info) { return info.param.level; });

// On day 5 two splints empty the cabinet (its counter turns to 0); a third
// click on it sends the heroine over, and once she has worked there it
// holds two again.
TEST(EmergencyStockedDispenser, AClickWhileItIsEmptyRefillsIt) {
    constexpr int kEmpty = kIntoTheShift + 28, kRefilled = kIntoTheShift + 70;
    KeshTest::TempDir dir;
    KeshE2E::Play play = intoTheShift(dir, 5);
    play.input += playedSteps({{20, kNowhere, kSplints}, {22, kNowhere, kSplints}, {30, kNowhere, kSplints}});
    play.frames = kRefilled + 10;
    // The cabinet's stock, the count it shows and the frame of its counter
    // (images/stock_count.png: a bubble with the count, grey when empty).
    KeshE2E::observe(dir, play,
                     {.frames = {kEmpty, kRefilled},
                      .values = {{"stock", "(function() local o = node('splints') local c = o.stockCounter "
                                           "return o.stock .. ' ' .. o.displayStock .. ' shows ' .. "
                                           "(c and seenUp(c) and c.frame or 'nothing') end)()"}}});
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "emergency_c2-refill", play));
    EXPECT_EQ(seen.text(kEmpty, "stock"), "0 0 shows 0") << "the cabinet empty";
    EXPECT_EQ(seen.text(kRefilled, "stock"), "2 2 shows 2") << "refilled";
}

}  // namespace EmergencyChallengeDays

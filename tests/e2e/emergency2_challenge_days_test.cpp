// Episode 6's challenge days in the emergency department (days 2, 5, 8,
// 11 and 14, levels "emergency2_c1" ... "emergency2_c5"), each played on the
// project's data as it is from the saved profile of a player at episode 6's
// start (e2e/saved_profiles.h) moved on to that day, as
// e2e/emergency_play.h says: the day's icon on the challenge bar's open
// drawer as the shift begins, the check mark on it where the challenge is
// met before the result shows (day 2 at its third pair handed over, day 8
// as its shift ends), DAY COMPLETED and the day's diamond. Each day is a run and a test of its
// own. Three days are lost as a player sees them lost: all three stations
// filled, no treatment done for too long, and a burn's dressing left
// waiting.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/emergency_play.h"
#include "e2e/observer.h"

namespace Emergency2ChallengeDays {

using namespace EmergencyPlay;

class Emergency2ChallengeDay : public testing::TestWithParam<Shift> {};

TEST_P(Emergency2ChallengeDay, IsWonWithItsChallengeDone) { playAndWin(6, GetParam()); }

// The frame of the shift where the drawer shows the day's icon.
constexpr int kOpen = 30;

const Shift kDays[] = {
    // "HAND OVER A SPLINT AND GAUZE 3 TIMES": each of the first three hurt
    // wrists sent to the stretcher, her splint and gauze fetched from the
    // dispensers and handed over there (the heroine called once they are
    // on the tray), then sent on to the plaster table; the others seen to
    // between them: 57 points.
    {2, "emergency2_c1", 540,
     {{38, kSeat1, kStretcher}, {40, kNowhere, kSplints}, {42, kNowhere, kGauze}, {50, kNowhere, kStretcher},
      {56, kNowhere, kStretcher}, {68, kOnStretcher, kPlaster}, {76, kNowhere, kPlaster}, {80, kSeat1, kStitches},
      {92, kNowhere, kStitches}, {118, kSeat1, kStretcher}, {120, kNowhere, kSplints}, {122, kNowhere, kGauze},
      {132, kNowhere, kStretcher}, {164, kOnStretcher, kPlaster}, {172, kNowhere, kPlaster}, {176, kNowhere, kDesk},
      {220, kSeat1, kPlaster}, {224, kSeat2, kStretcher}, {228, kNowhere, kPlaster}, {234, kNowhere, kStretcher},
      {284, kNowhere, kWind}, {300, kNowhere, kDesk}, {314, kSeat1, kStretcher}, {316, kNowhere, kSplints},
      {318, kNowhere, kGauze}, {322, kSeat2, kStitches}, {328, kNowhere, kStretcher}, {372, kOnStretcher, kPlaster},
      {378, kNowhere, kPlaster}, {382, kNowhere, kStitches}, {420, kNowhere, kDesk}, {450, kNowhere, kDesk}},
     // A splint and a gauze pad on a tray, on orange.
     Rgb{200, 90, 40}, kOpen, 360},
    // "NEVER FILL ALL THREE STATIONS": a patient sent on only once one
    // station stays free for her arrival (the crash's cast and the hurt
    // wrist's after each other, the cut waiting in her seat meanwhile);
    // won when the shift is over, the result at once: 61 points.
    {5, "emergency2_c2", 600,
     {{36, kSeat1, kPlaster}, {46, kNowhere, kPlaster}, {76, kSeat1, kStitches}, {82, kNowhere, kStitches},
      {116, kSeat1, kStretcher}, {120, kNowhere, kStretcher}, {152, kNowhere, kWind}, {164, kNowhere, kDesk},
      {168, kSeat1, kStitches}, {176, kNowhere, kStitches}, {220, kSeat1, kStretcher}, {222, kNowhere, kSplints},
      {224, kNowhere, kGauze}, {230, kNowhere, kStretcher}, {254, kOnStitches, kPlaster}, {262, kNowhere, kPlaster},
      {302, kSeat1, kStitches}, {312, kNowhere, kStitches}, {324, kOnStretcher, kPlaster}, {332, kNowhere, kPlaster},
      {348, kSeat1, kStretcher}, {352, kNowhere, kStretcher}, {392, kNowhere, kWind}, {406, kSeat2, kPlaster},
      {408, kNowhere, kDesk}, {414, kNowhere, kPlaster}, {470, kNowhere, kDesk}, {500, kNowhere, kDesk}},
     // Three stations, the last one empty, on violet.
     Rgb{110, 60, 170}, kOpen, 0},
    // "FINISH A TREATMENT EVERY 15 SECONDS": the heroine kept at work, the
    // desk visited between steps; the shift closes soon after the last
    // patient, whose treatment ends well within the time: 71 points.
    {8, "emergency2_c3", 700,
     {{36, kSeat1, kStitches}, {44, kNowhere, kStitches}, {66, kSeat1, kPlaster}, {72, kNowhere, kPlaster},
      {104, kSeat1, kStretcher}, {108, kNowhere, kStretcher}, {124, kNowhere, kWind}, {138, kNowhere, kDesk},
      {144, kSeat1, kStitches}, {152, kNowhere, kStitches}, {222, kOnStitches, kPlaster}, {228, kNowhere, kPlaster},
      {232, kSeat1, kStitches}, {236, kSeat2, kStretcher}, {238, kNowhere, kSplints}, {240, kNowhere, kGauze},
      {244, kNowhere, kStitches}, {250, kNowhere, kStretcher}, {328, kOnStretcher, kPlaster},
      {332, kSeat3, kStitches}, {336, kNowhere, kPlaster}, {340, kSeat2, kStretcher}, {344, kNowhere, kStitches},
      {350, kNowhere, kStretcher}, {422, kNowhere, kWind}, {436, kOnStitches, kPlaster}, {440, kSeat2, kStitches},
      {444, kNowhere, kDesk}, {450, kNowhere, kPlaster}, {456, kNowhere, kStitches}, {550, kNowhere, kDesk},
      {580, kNowhere, kDesk}},
     // An hourglass on teal.
     Rgb{30, 140, 170}, kOpen, 580},
    // "NEVER BEGIN 3 TREATMENTS WITHIN 10 SECONDS": the heroine called to
    // each patient a little over five seconds after she began the one
    // before, the desk and the dispensers visited meanwhile: 72 points.
    {11, "emergency2_c4", 740,
     {{36, kSeat1, kStitches}, {44, kNowhere, kStitches}, {96, kSeat1, kStretcher}, {100, kNowhere, kStretcher},
      {130, kNowhere, kWind}, {150, kNowhere, kDesk}, {160, kSeat1, kPlaster}, {170, kNowhere, kPlaster},
      {218, kSeat1, kStitches}, {226, kNowhere, kStitches}, {270, kOnStitches, kPlaster}, {284, kNowhere, kPlaster},
      {290, kSeat1, kStitches}, {300, kNowhere, kDesk}, {330, kNowhere, kStitches}, {350, kSeat1, kStretcher},
      {356, kNowhere, kSplints}, {358, kNowhere, kGauze}, {390, kNowhere, kStretcher}, {412, kNowhere, kDesk},
      {422, kOnStretcher, kPlaster}, {446, kNowhere, kPlaster}, {472, kSeat2, kStretcher}, {498, kSeat1, kPlaster},
      {512, kNowhere, kPlaster}, {555, kNowhere, kStretcher}, {576, kNowhere, kWind}, {592, kNowhere, kDesk},
      {625, kNowhere, kDesk}},
     // A pause sign on olive.
     Rgb{130, 150, 30}, kOpen, 0},
    // "SPEND UNDER 20 SECONDS DRESSING BURNS": each of the four burns'
    // dressings wound as soon as its circle shows (about three seconds a
    // burn, from the heroine's start to the patient's rest done), the
    // others seen to between them: 59 points.
    {14, "emergency2_c5", 680,
     {{36, kSeat1, kStretcher}, {40, kNowhere, kStretcher}, {62, kNowhere, kWind}, {76, kSeat1, kStitches},
      {80, kNowhere, kStitches}, {116, kSeat1, kPlaster}, {120, kNowhere, kPlaster}, {136, kNowhere, kDesk},
      {156, kSeat1, kStretcher}, {160, kNowhere, kStretcher}, {202, kNowhere, kWind}, {216, kSeat1, kStitches},
      {220, kNowhere, kStitches}, {238, kSeat1, kStretcher}, {240, kNowhere, kSplints}, {242, kNowhere, kGauze},
      {246, kNowhere, kStretcher}, {292, kOnStitches, kPlaster}, {298, kNowhere, kPlaster}, {304, kNowhere, kDesk},
      {322, kSeat2, kStitches}, {328, kNowhere, kStitches}, {346, kOnStretcher, kPlaster}, {350, kSeat1, kStretcher},
      {354, kNowhere, kPlaster}, {412, kNowhere, kStretcher}, {430, kNowhere, kWind}, {444, kSeat2, kPlaster},
      {448, kNowhere, kPlaster}, {452, kNowhere, kDesk}, {482, kSeat1, kStretcher}, {524, kNowhere, kStretcher},
      {546, kNowhere, kWind}, {562, kNowhere, kDesk}, {592, kNowhere, kDesk}},
     // A rolled bandage on pink.
     Rgb{210, 70, 140}, kOpen, 0},
};

INSTANTIATE_TEST_SUITE_P(EpisodeSix, Emergency2ChallengeDay, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

// A day lost as a player sees it: the drawer opens with the lost icon, the
// shift ends three seconds later, and the profile keeps the day played,
// its challenge not done and its diamonds as they were.
struct Loss {
    int shift;
    std::string level;
    std::vector<Step> steps;
    int lost, result;  // frames of the shift
};
void PrintTo(const Loss& l, std::ostream* os) { *os << l.level << " lost"; }

const Loss kLosses[] = {
    // The first three patients sent to the three stations, the heroine
    // called to none: the burn's arrival on the stretcher fills the last.
    {5, "emergency2_c2", {{36, kSeat1, kPlaster}, {76, kSeat1, kStitches}, {116, kSeat1, kStretcher}}, 135, 170},
    // The first cut stitched, then nobody treated for fifteen seconds.
    {8, "emergency2_c3", {{36, kSeat1, kStitches}, {44, kNowhere, kStitches}}, 250, 300},
    // The first burn's circle left waiting over the stretcher: the time
    // spent on her dressing runs out.
    {14, "emergency2_c5", {{36, kSeat1, kStretcher}, {40, kNowhere, kStretcher}}, 262, 300},
};

class Emergency2ChallengeDayLost : public testing::TestWithParam<Loss> {};

TEST_P(Emergency2ChallengeDayLost, EndsTheShiftWithoutTheDiamond) {
    const Loss& loss = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(6, loss.shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay + playedSteps(loss.steps);
    const int open = kIntoTheShift + kOpen, lost = kIntoTheShift + loss.lost, result = kIntoTheShift + loss.result;
    play.shots = {open};
    play.frames = result + 1;
    KeshE2E::observe(dir, play, {.frames = {open, lost}, .values = KeshE2E::kShiftState});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, loss.level + "-lost", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    ASSERT_EQ(run.shots.at(open).width, 1024u);
    EXPECT_EQ(seen.text(open, "scene") + "|" + seen.text(open, "dialogs"), "game|") << "the shift still runs";
    EXPECT_EQ(seen.text(lost, "drawer"), "true");
    EXPECT_EQ(seen.text(lost, "challengeIcon"), KeshE2E::kChallengeLost) << "the lost icon";
    KeshSaved::expectChallengeLost(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)), 6, loss.shift, 7);
}

INSTANTIATE_TEST_SUITE_P(EpisodeSix, Emergency2ChallengeDayLost, testing::ValuesIn(kLosses),
                         [](const testing::TestParamInfo<Loss>& info) { return info.param.level; });

}  // namespace Emergency2ChallengeDays

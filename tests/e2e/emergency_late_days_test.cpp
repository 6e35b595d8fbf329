// Episode 5's last story days in the emergency department (days 10, 12,
// 13 and 15), each played on the project's data as it is from the saved
// profile of a player who has just finished episode 4 (e2e/saved_profiles.h) moved on to that day, as e2e/emergency_play.h says,
// and won with its story challenge met. Each day is a run and a test of
// its own. The last one then plays the episode's end at the reception,
// whose click leads to the map with episode 6 open. The episode's first
// day opens with a line over the department while its shift runs.

#include <gtest/gtest.h>

#include <string>

#include "e2e/emergency_play.h"
#include "e2e/observer.h"

namespace EmergencyLateDays {

using namespace EmergencyPlay;

class EmergencyLateDay : public testing::TestWithParam<Shift> {};

TEST_P(EmergencyLateDay, IsWonWithItsStoryChallenge) { playAndWin(5, GetParam()); }

// Each patient is sent on as soon as her station is free and the heroine
// called once she is there; a burn's dressing is wound once the circle
// shows (again a little later, in case the heroine came late); the desk is
// clicked every second patient or so.
const Shift kDays[] = {
    // Nine patients, two crashes, never two of a kind treated one after
    // another: a crash's cast waits for another patient's step (a burn's
    // dressing, a cut's stitches) between her two: 53 points.
    {10, "emergency_7", 700,
     {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, {74, kSeat1, kStretcher}, {92, kNowhere, kStretcher},
      {100, kOnStitches, kPlaster}, {118, kNowhere, kWind}, {130, kNowhere, kPlaster}, {176, kSeat2, kStitches},
      {184, kSeat1, kPlaster}, {194, kNowhere, kStitches}, {202, kNowhere, kPlaster}, {206, kNowhere, kDesk},
      {226, kSeat1, kStretcher}, {230, kNowhere, kSplints}, {232, kNowhere, kGauze}, {244, kNowhere, kStretcher},
      {276, kNowhere, kStretcher}, {312, kOnStretcher, kPlaster}, {316, kSeat1, kStretcher},
      {334, kNowhere, kStretcher}, {344, kNowhere, kWind}, {356, kNowhere, kPlaster}, {360, kSeat2, kStitches},
      {378, kNowhere, kStitches}, {392, kSeat1, kStretcher}, {436, kNowhere, kStretcher}, {482, kNowhere, kWind},
      {500, kOnStitches, kPlaster}, {506, kSeat1, kStitches}, {516, kNowhere, kPlaster}, {524, kNowhere, kStitches},
      {530, kNowhere, kDesk}, {600, kNowhere, kDesk}, {640, kNowhere, kDesk}},
     {}, 0, 0, true},
    // Ten patients, nobody turned back at the door: 55 points.
    {12, "emergency_8", 1000,
     {{34, kSeat1, kStitches}, {51, kNowhere, kStitches}, {89, kSeat1, kStretcher}, {105, kNowhere, kStretcher},
      {127, kNowhere, kWind}, {141, kNowhere, kWind}, {165, kNowhere, kDesk}, {167, kSeat1, kStretcher},
      {169, kNowhere, kSplints}, {171, kNowhere, kGauze}, {195, kNowhere, kStretcher}, {215, kNowhere, kStretcher},
      {231, kOnStretcher, kPlaster}, {248, kNowhere, kPlaster}, {300, kSeat1, kPlaster}, {317, kNowhere, kPlaster},
      {329, kSeat1, kStitches}, {367, kNowhere, kDesk}, {397, kNowhere, kStitches}, {447, kOnStitches, kPlaster},
      {449, kSeat1, kStitches}, {464, kNowhere, kPlaster}, {499, kSeat1, kStretcher}, {514, kNowhere, kStitches},
      {564, kNowhere, kDesk}, {569, kSeat1, kPlaster}, {594, kNowhere, kStretcher}, {616, kNowhere, kWind},
      {630, kNowhere, kWind}, {654, kNowhere, kPlaster}, {656, kSeat1, kStretcher}, {658, kNowhere, kSplints},
      {660, kNowhere, kGauze}, {704, kNowhere, kDesk}, {734, kNowhere, kStretcher}, {739, kSeat1, kStitches},
      {754, kNowhere, kStretcher}, {770, kOnStretcher, kPlaster}, {787, kNowhere, kPlaster},
      {837, kNowhere, kStitches}, {887, kOnStitches, kPlaster}, {904, kNowhere, kPlaster}},
     {}, 0, 0, true},
    // Ten patients, three crashes, each checked out with three hearts or
    // more: 62 points.
    {13, "emergency_9", 1120,
     {{34, kSeat1, kStitches}, {51, kNowhere, kStitches}, {101, kOnStitches, kPlaster}, {118, kNowhere, kPlaster},
      {159, kSeat1, kStitches}, {176, kNowhere, kStitches}, {224, kSeat1, kStretcher}, {226, kNowhere, kDesk},
      {256, kNowhere, kStretcher}, {278, kNowhere, kWind}, {292, kNowhere, kWind}, {306, kNowhere, kWind},
      {332, kSeat1, kStretcher}, {334, kNowhere, kSplints}, {336, kNowhere, kGauze}, {348, kNowhere, kStretcher},
      {368, kNowhere, kStretcher}, {384, kOnStretcher, kPlaster}, {401, kNowhere, kPlaster}, {429, kSeat1, kStitches},
      {451, kNowhere, kDesk}, {481, kNowhere, kStitches}, {531, kOnStitches, kPlaster}, {548, kNowhere, kPlaster},
      {600, kSeat1, kPlaster}, {617, kNowhere, kPlaster}, {623, kSeat2, kStretcher}, {667, kNowhere, kDesk},
      {697, kNowhere, kStretcher}, {700, kSeat1, kStitches}, {719, kNowhere, kWind}, {733, kNowhere, kWind},
      {747, kNowhere, kWind}, {760, kNowhere, kStitches}, {807, kNowhere, kDesk}, {810, kSeat1, kStitches},
      {837, kNowhere, kStitches}, {887, kOnStitches, kPlaster}, {904, kNowhere, kPlaster}, {956, kSeat1, kPlaster},
      {973, kNowhere, kPlaster}, {1023, kNowhere, kDesk}},
     {}, 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(EpisodeFive, EmergencyLateDay, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

// The episode's last day: eleven patients, every step begun soon after the
// patient reached her station earns a quick bonus (51 points); the result
// continued, the episode's end plays at the reception, and its click leads
// to the map with episode 6 open at its first day.
TEST(EmergencyLastDay, IsWonAndTheEpisodesEndOpensEpisodeSix) {
    const Shift last{15, "emergency_10", 1200,
     {{34, kSeat1, kStretcher}, {36, kNowhere, kSplints}, {38, kNowhere, kGauze}, {50, kNowhere, kStretcher},
      {70, kNowhere, kStretcher}, {86, kOnStretcher, kPlaster}, {103, kNowhere, kPlaster}, {159, kSeat1, kStitches},
      {176, kNowhere, kStitches}, {226, kOnStitches, kPlaster}, {243, kNowhere, kPlaster}, {284, kSeat1, kStretcher},
      {293, kNowhere, kDesk}, {323, kNowhere, kStretcher}, {345, kNowhere, kWind}, {359, kNowhere, kWind},
      {373, kNowhere, kWind}, {386, kNowhere, kPlaster}, {389, kSeat1, kPlaster}, {429, kSeat1, kStitches},
      {433, kNowhere, kDesk}, {463, kNowhere, kStitches}, {515, kSeat1, kStitches}, {532, kNowhere, kStitches},
      {582, kOnStitches, kPlaster}, {599, kNowhere, kPlaster}, {624, kSeat1, kStretcher}, {626, kNowhere, kSplints},
      {628, kNowhere, kGauze}, {649, kNowhere, kDesk}, {679, kNowhere, kStretcher}, {699, kNowhere, kStretcher},
      {715, kOnStretcher, kPlaster}, {732, kNowhere, kPlaster}, {749, kSeat1, kStretcher},
      {782, kNowhere, kStretcher}, {804, kNowhere, kWind}, {818, kNowhere, kWind}, {832, kNowhere, kWind},
      {845, kNowhere, kDesk}, {848, kSeat1, kStitches}, {872, kNowhere, kStitches}, {894, kSeat1, kPlaster},
      {922, kNowhere, kPlaster}, {964, kSeat1, kStitches}, {972, kNowhere, kDesk}, {1002, kNowhere, kStitches},
      {1052, kOnStitches, kPlaster}, {1069, kNowhere, kPlaster}, {1119, kNowhere, kDesk}},
                     {}, 0, 0, true};
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(5, last.shift));
    KeshE2E::Play play = shiftPlay(last);
    const int story = kIntoTheShift + last.frames + 50;
    play.input += "frame " + std::to_string(story + 10) + " click 512 384\n";
    play.frames = story + 70;
    KeshE2E::observe(dir, play,
                     {.frames = {story, play.frames},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"}, {"room", "roomName()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, last.level, play);
    ASSERT_EQ(run.picture.width, 1024u);

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    EXPECT_GE(KeshSaved::dayRecord(profile, 5, last.shift).stars, 1) << saved;
    EXPECT_TRUE(KeshSaved::dayRecord(profile, 5, last.shift).challengeDone) << saved;
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 601) << saved;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(story, "shown") + " in " + seen.text(story, "room"), "roam: in reception") << "the story";
    EXPECT_EQ(seen.text(play.frames, "shown").rfind("map:", 0), 0u) << "on the map after the story";
}

// The episode's first day: as the shift begins, the line "THE EMERGENCY
// DEPARTMENT: EVERY SECOND COUNTS!" shows over the room for four seconds,
// while the first patient already comes in; then it goes, and the shift
// goes on.
TEST(EmergencyFirstDay, OpensWithALineOverTheDepartmentWhileTheShiftRuns) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(5, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    play.frames = kIntoTheShift + 80;
    KeshE2E::observe(dir, play,
                     {.frames = {kIntoTheShift + 20, kIntoTheShift + 70},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                 {"line", KeshE2E::textShown("EMERGENCY_OPENING_LINE")}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "emergency_1-opening", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(kIntoTheShift + 20, "line"), "true") << "the opening line";
    EXPECT_EQ(seen.text(kIntoTheShift + 20, "shown"), "game:") << "the shift already running";
    EXPECT_EQ(seen.text(kIntoTheShift + 70, "line"), "false") << "the line gone";
    EXPECT_EQ(seen.text(kIntoTheShift + 70, "shown"), "game:") << "in the shift, off the map";
}

}  // namespace EmergencyLateDays

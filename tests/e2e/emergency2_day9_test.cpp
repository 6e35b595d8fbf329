// Episode 6's story day 9 in the emergency department (shift 13), played on
// the project's data as it is from the saved profile of a player at episode
// 6's start moved on to that shift, as e2e/emergency_play.h says. Every kind
// of patient comes with a minigame first: a cut's injection (the syringe
// dragged to its marks), a hurt wrist's pills, a crash patient's heartbeat,
// a burn's thermometer (dragged to her mouth), a broken arm's reflexes and a
// sprained ankle's ear. The player does what each title asks, quickly
// enough for three hearts, which masters the six minigames (the profile's
// "mgl") and meets the story challenge: hearts given in the minigames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/emergency2_day9_play.h"

namespace Emergency2Day9 {

using namespace Emergency2Day9Play;

// A splint and gauze fetched first for the hurt wrist; the cut numbed and
// stitched; the wrist given her pills, dressed and sent to the plaster table;
// the crash patient's heartbeat checked and her cut stitched; the wrist's
// cast; the burn's temperature taken and her dressing wound; the crash
// patient's cast; the desk; the broken arm's reflexes; the sprained ankle's
// ear; the broken arm's cast and the ankle strapped with a gauze pad; the
// desk. The later patients are left to leave: 55 points.
const Shift kDay9{13,
                  "emergency2_9",
                  1230,
                  played({{{8, kNowhere, kSplints},
                           {10, kNowhere, kGauze},
                           {34, kSeat1, kStitches},
                           {50, kNowhere, kStitches},
                           {124, kNowhere, kStitches},
                           {136, kSeat1, kStretcher},
                           {140, kNowhere, kStretcher}},
                          pills(172),
                          fromTheCrashPatient(0)}),
                  {0, 0, 0},
                  0,
                  0,
                  true};

TEST(Emergency2Day9, IsWonAndItsSixMinigamesMastered) {
    const std::string saved = playAndWin(6, kDay9, numbed(80) + temperatureTaken(374));
    expectMastered(saved, {"Injection", "Pills", "Heartbeat", "Thermometer", "Reflexes", "EarCheck"});
}

// The syringe let go away from the marks goes back home and numbs nothing;
// let go on a mark, it numbs that one (a green tick) and goes home again.
TEST(Emergency2Day9, TheSyringeNumbsOnlyTheMarkItIsLetGoOn) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(6, 13));
    KeshE2E::Play play;
    play.stepMs = 100;
    // The first cut sent to the stitching trolley and the heroine called
    // there; the syringe let go on the cut between the marks, then on the
    // first mark.
    play.input = kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches}}) +
                 drag(80, 460, 290, 290, 120) + drag(86, 460, 290, 180, 120);
    const int missed = kIntoTheShift + 85, numbed = kIntoTheShift + 91;
    play.shots = {missed, numbed};
    play.frames = numbed + 5;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "emergency2_9", play);
    // The art's colours (tools/emergency_day9_art.py): the numbed mark's
    // green, the syringe's blue medicine. The first mark's place and the
    // syringe's home on the screen.
    static constexpr Rgb kNumbed{60, 190, 90}, kMedicine{50, 110, 230};
    const auto numbedPixels = [](const RgbPicture& p) {
        return findColour(KeshTest::partOf(p, kGameX + 90 - 16, kGameY + 60 - 16, 32, 32), kNumbed, 12).count;
    };
    const auto syringeAtHome = [](const RgbPicture& p) {
        return findColour(KeshTest::partOf(p, kGameX + 230 - 36, kGameY + 145 - 12, 72, 24), kMedicine, 12).count;
    };
    EXPECT_EQ(numbedPixels(run.shots.at(missed)), 0) << "let go between the marks";
    EXPECT_GT(syringeAtHome(run.shots.at(missed)), 60) << "back home after the miss";
    EXPECT_GT(numbedPixels(run.shots.at(numbed)), 150) << "the first mark numbed";
    EXPECT_GT(syringeAtHome(run.shots.at(numbed)), 60) << "back home with two marks left";
}

}  // namespace Emergency2Day9

// The ward's entertainer where the heroine works, played on the project's
// data as it is through --input in frames of 100 ms, on episode 2's day 13
// (a working day whose challenge, "ENTERTAIN 3 PATIENTS WHERE YOU WORK",
// counts the patients she cheers up at the station where the heroine
// stands), from the saved profile of a player who has won the episode's
// days before it: the title's PLAY, Return for the level start and Return
// into the shop, whose START begins the shift in frame 380.
//
// The heroine is sent to the x-ray, where Eve is called in with the first
// visitor. Meanwhile the entertainer, clicked and then a patient on the
// waiting room's first chair, cheers that patient up beside her chair: far
// from the heroine, the challenge's ring stays empty. Once Eve's first
// x-ray is taken (she waits at the x-ray for her second, the heroine
// standing by), a click on the entertainer and one on the x-ray send her to
// Eve's right, where she cheers her up for a second; at its end the ring
// shows a third of its goal.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/ward_habit.h"

namespace WardEntertainerAtWork {

using KeshE2E::wardClick;

// The frames: the heroine sent to the x-ray; the entertainer sent to the
// first chair, cheering there, and home again; sent to the x-ray once Eve's
// first x-ray is taken, cheering beside her, and the ring after it.
constexpr int kStart = 380, kHeroineSent = 420, kToTheChair = 440, kAtTheChair = 460, kHomeAgain = 490,
              kToTheXray = 500, kAtTheXray = 525, kCounted = 535;
constexpr KeshE2E::WardPoint kFirstChairsPatient{180, 575};

// Read in its frames: where the entertainer stands (the level's only
// character besides the patients and the heroine), and the challenge ring's
// fill, the part of the goal reached.
const KeshE2E::Watch kWatch{.frames = {kAtTheChair, kHomeAgain, kAtTheXray, kCounted},
                            .values = {{"entertainer", "others()"},
                                       {"ring", "challengeBar:getChild({ 'bar', true }).progress"}}};

TEST(WardEntertainerAtWorkEndToEnd, CheeringAtTheHeroinesStationCountsForTheDaysChallengeAndAtTheChairsNot) {
    KeshTest::TempDir dir;
    std::string daysWon;
    for (int day = 1; day < 13; ++day) daysWon += "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }, ";
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 2, _unlockedShift = 13, _episodeId = 2, _shiftId = 13, "
                                    "neverShowHints = { \"CHALLENGE_MAP_START\" }, m = { [\"\"] = 1000 }, " +
                                        KeshE2E::episodeRecordsAfterTheFirst(daysWon));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\nframe " +
                 std::to_string(kStart - 1) + " mousemove 927 743\n" + wardClick(kStart, {927, 743}) +
                 wardClick(kHeroineSent, KeshE2E::kWardXray) + wardClick(kToTheChair, KeshE2E::kWardEntertainer) +
                 wardClick(kToTheChair + 1, kFirstChairsPatient) + wardClick(kToTheXray, KeshE2E::kWardEntertainer) +
                 wardClick(kToTheXray + 1, KeshE2E::kWardXray);
    play.frames = kCounted + 1;
    KeshE2E::observe(dir, play, kWatch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "entertainer-at-work", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // Beside the first chair (at its left), then home at the top left: the
    // ring empty all the while.
    EXPECT_EQ(seen.text(kAtTheChair, "entertainer"), "entertainer@110,630");
    EXPECT_EQ(seen.text(kHomeAgain, "entertainer"), "entertainer@80,150") << "home again";
    for (int frame : {kAtTheChair, kHomeAgain, kAtTheXray})
        EXPECT_EQ(seen.text(frame, "ring"), "0") << frame << ": the heroine is not where she cheers";

    // At Eve's right at the x-ray, the heroine at its left: the cheering
    // counts.
    EXPECT_EQ(seen.text(kAtTheXray, "entertainer"), "entertainer@995,320");
    EXPECT_NEAR(std::atof(seen.text(kCounted, "ring").c_str()), 1.0 / 3, 1e-6) << "a third of the ring";
}

}  // namespace WardEntertainerAtWork

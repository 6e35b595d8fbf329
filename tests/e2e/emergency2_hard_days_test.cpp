// Episode 6's story days played hard, from the saved profile of a player at
// episode 6's start moved on to the day and set to the hard difficulty, as
// e2e/emergency_play.h says. Played hard, the patients lose their hearts
// sooner, the minigames give less time and one more patient of the day's
// first kind comes at once, so every later patient comes a little later.

#include <gtest/gtest.h>

#include <string>

#include "e2e/emergency2_day9_play.h"

namespace Emergency2HardDays {

using namespace Emergency2Day9Play;

// Day 9: the extra cut takes the first seat and is left to leave, since
// the hurt wrist after the second cut comes in with a single heart and
// cannot wait for two cuts' injections and stitches. The second cut is sent
// on from the second seat as soon as she sits and numbed at once; her
// stitches are started as soon as her injection is done, and the wrist,
// who sits down in the second seat, is sent to the stretcher and seen to
// as soon as the stitches are done. From the crash patient on, the play is
// the one on medium, 5 frames later: 51 points.
const Shift kDay9Hard{13,
                      "emergency2_9",
                      1230,
                      played({{{8, kNowhere, kSplints},
                               {10, kNowhere, kGauze},
                               {32, kSeat2, kStitches},
                               {42, kNowhere, kStitches},
                               {110, kNowhere, kStitches},
                               {128, kSeat2, kStretcher},
                               {130, kNowhere, kStretcher}},
                              pills(160),
                              fromTheCrashPatient(5)}),
                      {0, 0, 0},
                      0,
                      0,
                      true,
                      2};

TEST(Emergency2HardDays, Day9PlayedHardIsWonAndRecordedAsHard) {
    const std::string saved = playAndWin(6, kDay9Hard, numbed(68) + temperatureTaken(379));
    EXPECT_EQ(savedDifficulty(saved), 2) << "played hard";
}

}  // namespace Emergency2HardDays

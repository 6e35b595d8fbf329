// Episode 6's story days 6 and 7 in the emergency department (shifts 9
// and 10; days 8 and 9 have files of their own), each played on the
// project's data as it is from the saved profile of a player at episode
// 6's start (e2e/saved_profiles.h) moved on to that shift, as
// e2e/emergency_play.h says. On these days steps of the patients' treatments
// open minigames at the stations: the player clicks what the minigame's
// title asks on its picture, quickly enough for all three hearts, which
// masters the minigame (the profile's "mgl"). Each shift is a run and a
// test of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/emergency_play.h"

namespace Emergency2LateDays {

using namespace EmergencyPlay;

struct LateDay {
    Shift shift;
    // The minigames the day opens, each played for three hearts.
    std::vector<std::string> mastered;
};
void PrintTo(const LateDay& d, std::ostream* os) { PrintTo(d.shift, os); }

class Emergency2LateDay : public testing::TestWithParam<LateDay> {};

TEST_P(Emergency2LateDay, IsWonAndItsMinigamesMastered) {
    const LateDay& day = GetParam();
    const std::string saved = playAndWin(6, day.shift);
    expectMastered(saved, day.mastered);
}

// The splinters' hand (three splinters) and the x-ray's cracks (two), at
// their points of the game's picture.
#define SPLINTERS(f) {f, kNowhere, kGame, 200, 110}, {f + 2, kNowhere, kGame, 330, 60}, {f + 4, kNowhere, kGame, 300, 240}
#define CRACKS(f) {f, kNowhere, kGame, 180, 130}, {f + 2, kNowhere, kGame, 380, 220}
// The burnt arm's three blisters; the chest's four spots in their order.
#define BLISTERS(f) {f, kNowhere, kGame, 170, 150}, {f + 2, kNowhere, kGame, 280, 195}, {f + 4, kNowhere, kGame, 390, 145}
#define SPOTS(f)                                                                                                  \
    {f, kNowhere, kGame, 235, 110}, {f + 2, kNowhere, kGame, 325, 110}, {f + 4, kNowhere, kGame, 235, 230}, \
        {f + 6, kNowhere, kGame, 325, 230}

const LateDay kDays[] = {
    // Day 6: each cut's splinters pulled out before her stitches, each
    // broken arm's cracks found on the x-ray before her cast (the patient
    // stays at the station, and the heroine is called again for the
    // second step); a burn, a hurt wrist and a crash between them, and a
    // second cut, broken arm and burn: 87 points, and the hearts the
    // minigames give make the story challenge.
    {{9, "emergency2_6", 800,
      {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, SPLINTERS(78), {112, kNowhere, kStitches},
       {118, kSeat1, kPlaster}, {134, kNowhere, kPlaster}, CRACKS(156), {196, kNowhere, kPlaster},
       {200, kSeat1, kStretcher}, {214, kNowhere, kStretcher}, {230, kNowhere, kWind}, {246, kNowhere, kDesk},
       {262, kSeat1, kStretcher}, {266, kNowhere, kSplints}, {268, kNowhere, kGauze}, {272, kNowhere, kStretcher},
       {312, kOnStretcher, kPlaster}, {316, kSeat1, kStitches}, {318, kNowhere, kPlaster},
       {336, kNowhere, kStitches}, {398, kOnStitches, kPlaster}, {414, kNowhere, kPlaster},
       {416, kSeat1, kStitches}, {434, kNowhere, kStitches}, SPLINTERS(464), {490, kSeat1, kPlaster},
       {506, kNowhere, kPlaster}, CRACKS(526), {556, kNowhere, kStitches}, {576, kNowhere, kPlaster},
       {602, kSeat1, kStretcher}, {618, kNowhere, kStretcher}, {640, kNowhere, kWind}, {656, kNowhere, kDesk},
       {700, kNowhere, kDesk}},
      {0, 0, 0}, 0, 0, true},
     {"Splinters", "BoneXray"}},
    // Day 7: each burn's blisters cooled before her dressing is wound, each
    // crash patient's chest listened at before her stitches and cast (the
    // first time the spot 2 is clicked first, a mistake that costs time but
    // keeps the three hearts); a cut, a broken arm and a hurt wrist between
    // them: 63 points, and the stethoscope's hearts make the story
    // challenge.
    {{10, "emergency2_7", 900,
      {{34, kSeat1, kStretcher}, {50, kNowhere, kStretcher}, BLISTERS(70), {104, kNowhere, kStretcher},
       {108, kSeat1, kStitches}, {114, kNowhere, kWind}, {128, kNowhere, kStitches},
       {160, kNowhere, kGame, 325, 110}, SPOTS(162), {204, kNowhere, kStitches}, {246, kOnStitches, kPlaster},
       {262, kNowhere, kPlaster}, {264, kSeat1, kStitches}, {282, kNowhere, kStitches}, {298, kSeat1, kStretcher},
       {318, kNowhere, kStretcher}, {320, kSeat2, kPlaster}, BLISTERS(350), {384, kNowhere, kStretcher},
       {392, kNowhere, kWind}, {404, kNowhere, kDesk}, {406, kNowhere, kPlaster}, {430, kSeat1, kStretcher},
       {432, kNowhere, kSplints}, {434, kNowhere, kGauze}, {436, kNowhere, kStretcher}, {472, kSeat1, kStitches},
       {476, kNowhere, kStretcher}, {490, kNowhere, kStitches}, SPOTS(516), {546, kOnStretcher, kPlaster},
       {560, kNowhere, kPlaster}, {580, kNowhere, kStitches}, {632, kOnStitches, kPlaster}, {648, kNowhere, kPlaster},
       {650, kSeat1, kStitches}, {668, kNowhere, kStitches}, {690, kNowhere, kDesk}, {740, kNowhere, kDesk},
       {806, kNowhere, kDesk}},
      {0, 0, 0}, 0, 0, true},
     {"Blisters", "Stethoscope"}},
};

#undef SPLINTERS
#undef CRACKS
#undef BLISTERS
#undef SPOTS

INSTANTIATE_TEST_SUITE_P(EpisodeSix, Emergency2LateDay, testing::ValuesIn(kDays),
                         [](const testing::TestParamInfo<LateDay>& info) { return info.param.shift.level; });

}  // namespace Emergency2LateDays

// Episode 6's story day 8 in the emergency department (shift 12), played on
// the project's data as it is from the saved profile of a player at
// episode 6's start moved on to that shift, as e2e/emergency_play.h says.
// Every patient's first step is a minigame at her station: a cut's stitches
// sewn from 1 to 5 and a crash patient's glass shards picked out (leaving
// the pebbles) at the stitching trolley, a broken arm's scratches plastered
// at the plaster table, a burn's letters E found on the eye chart (not the
// letters F), a hurt wrist bandaged from 1 to 4 and a sprained ankle's
// bruises iced on the stretcher. The player clicks what each title asks on
// its picture, quickly enough for all three hearts, which masters all six
// (the profile's "mgl") and gives the hearts of the day's story challenge.

#include <gtest/gtest.h>

#include <string>

#include "e2e/emergency_play.h"

namespace Emergency2Day8 {

using namespace EmergencyPlay;

// Each game's points in its picture (script/minigames.lua), clicked two
// frames apart from the frame f on, in the order the title asks.
#define STITCHES(f)                                                                                              \
    {f, kNowhere, kGame, 130, 170}, {f + 2, kNowhere, kGame, 205, 170}, {f + 4, kNowhere, kGame, 280, 170},     \
        {f + 6, kNowhere, kGame, 355, 170}, {f + 8, kNowhere, kGame, 430, 170}
#define BRUISES(f) {f, kNowhere, kGame, 150, 175}, {f + 2, kNowhere, kGame, 290, 165}, {f + 4, kNowhere, kGame, 430, 195}
#define SCRATCHES(f)                                                                                             \
    {f, kNowhere, kGame, 110, 170}, {f + 2, kNowhere, kGame, 220, 150}, {f + 4, kNowhere, kGame, 330, 190},     \
        {f + 6, kNowhere, kGame, 450, 160}
#define LETTERS_E(f) {f, kNowhere, kGame, 380, 75}, {f + 2, kNowhere, kGame, 280, 170}, {f + 4, kNowhere, kGame, 470, 265}
#define SHARDS(f) {f, kNowhere, kGame, 150, 150}, {f + 2, kNowhere, kGame, 300, 215}, {f + 4, kNowhere, kGame, 410, 120}
#define BANDS(f)                                                                                                 \
    {f, kNowhere, kGame, 400, 170}, {f + 2, kNowhere, kGame, 330, 170}, {f + 4, kNowhere, kGame, 260, 170},     \
        {f + 6, kNowhere, kGame, 190, 170}

// Nine patients: a cut, a sprained ankle, a broken arm, a burn, a crash, a
// hurt wrist, and a second cut, sprain and broken arm. Each is sent on as
// her balloon asks and the heroine called once she is there; the game
// opens as the heroine arrives, and its next step waits for the patient's
// rest after it. The desk is cleared between the stations' work, the crash
// and the hurt wrist (who come with a single heart) are seen to at once.
// On the eye chart a letter F is clicked first, a mistake that costs time
// but keeps the three hearts. About 107 points, two stars, and all nine
// games with three hearts.
const Shift kDay8{12,
                  "emergency2_8",
                  1100,
                  {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, STITCHES(80), {122, kNowhere, kStitches},
                   {128, kSeat1, kStretcher}, {140, kNowhere, kStretcher}, BRUISES(170), {200, kSeat1, kPlaster},
                   {206, kNowhere, kGauze}, {208, kNowhere, kStretcher}, {218, kNowhere, kPlaster}, SCRATCHES(236),
                   {276, kNowhere, kPlaster}, {292, kSeat1, kStretcher}, {304, kNowhere, kStretcher},
                   {322, kNowhere, kGame, 280, 75}, LETTERS_E(324),
                   {360, kNowhere, kStretcher}, {370, kNowhere, kWind}, {388, kNowhere, kDesk},
                   {414, kSeat1, kStitches}, {424, kNowhere, kStitches}, SHARDS(446), {482, kNowhere, kStitches},
                   {512, kSeat1, kStretcher}, {518, kOnStitches, kPlaster}, {522, kNowhere, kStretcher}, BANDS(550),
                   {584, kNowhere, kSplints}, {586, kNowhere, kGauze}, {588, kNowhere, kStretcher},
                   {602, kNowhere, kPlaster}, {618, kSeat1, kStitches}, {622, kNowhere, kStitches}, STITCHES(650),
                   {686, kOnStretcher, kPlaster}, {690, kNowhere, kStitches}, {708, kNowhere, kDesk},
                   {714, kSeat1, kStretcher}, {730, kNowhere, kPlaster}, {768, kNowhere, kStretcher}, BRUISES(788),
                   {820, kSeat1, kPlaster}, {824, kNowhere, kGauze}, {826, kNowhere, kStretcher},
                   {836, kNowhere, kPlaster}, SCRATCHES(856), {896, kNowhere, kPlaster}, {912, kNowhere, kDesk},
                   {948, kNowhere, kDesk}},
                  {0, 0, 0},
                  0,
                  0,
                  true};

#undef STITCHES
#undef BRUISES
#undef SCRATCHES
#undef LETTERS_E
#undef SHARDS
#undef BANDS

TEST(Emergency2Day8, APlayerWhoReadsTheScreenWinsItAndMastersItsSixMinigames) {
    const std::string saved = playAndWin(6, kDay8);
    EXPECT_GE(KeshE2E::episodeRecord(saved, 6, 12, "hssa"), 2) << "two stars";
    const size_t list = saved.find("[\"mgl\"] = {");
    ASSERT_NE(list, std::string::npos) << saved;
    const std::string mastered = saved.substr(list, saved.find('}', list) - list);
    for (const char* name : {"Stitches", "GlassShards", "Bruises", "Scratches", "EyeCheck", "Bandage"})
        EXPECT_NE(mastered.find(std::string("\"") + name + "\""), std::string::npos) << name << " mastered: " << mastered;
}

}  // namespace Emergency2Day8

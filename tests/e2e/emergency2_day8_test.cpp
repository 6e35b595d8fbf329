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

// Each click game's points in its picture (script/minigames.lua), clicked
// two frames apart from the frame f on, in the order the title asks.
#define STITCHES(f)                                                                                              \
    {f, kNowhere, kGame, 130, 170}, {f + 2, kNowhere, kGame, 205, 170}, {f + 4, kNowhere, kGame, 280, 170},     \
        {f + 6, kNowhere, kGame, 355, 170}, {f + 8, kNowhere, kGame, 430, 170}
#define SCRATCHES(f)                                                                                             \
    {f, kNowhere, kGame, 110, 170}, {f + 2, kNowhere, kGame, 220, 150}, {f + 4, kNowhere, kGame, 330, 190},     \
        {f + 6, kNowhere, kGame, 450, 160}
#define LETTERS_E(f) {f, kNowhere, kGame, 380, 75}, {f + 2, kNowhere, kGame, 280, 170}, {f + 4, kNowhere, kGame, 470, 265}
#define SHARDS(f) {f, kNowhere, kGame, 150, 150}, {f + 2, kNowhere, kGame, 300, 215}, {f + 4, kNowhere, kGame, 410, 120}
#define BANDS(f)                                                                                                 \
    {f, kNowhere, kGame, 400, 170}, {f + 2, kNowhere, kGame, 330, 170}, {f + 4, kNowhere, kGame, 260, 170},     \
        {f + 6, kNowhere, kGame, 190, 170}

// The ice rubbed over the sprained ankle's three bruises, one in a frame
// two frames apart from the shift's frame f on: the button pressed at a
// bruise's top left and dragged along three rows across it, to and fro.
std::string rubbedBruises(int f) {
    const int bruises[][2] = {{150, 175}, {290, 165}, {430, 195}};
    std::string lines;
    for (int n = 0; n < 3; ++n) {
        const int frame = kIntoTheShift + f + 2 * n;
        const auto onScreen = [&](int dx, int dy, const char* event) {
            return at(frame, event, kGameX + (bruises[n][0] + dx) / 2, kGameY + (bruises[n][1] + dy) / 2);
        };
        lines += onScreen(-36, -14, "mousemove") + onScreen(-36, -14, "lbuttondown");
        for (int row = 0; row < 3; ++row)
            for (int step = 0; step <= 12; ++step)
                lines += onScreen(row % 2 ? 36 - 6 * step : -36 + 6 * step, 14 * (row - 1), "mousemove");
        lines += onScreen(-36, 14, "lbuttonup");
    }
    return lines;
}

// Nine patients: a cut, a sprained ankle, a broken arm, a burn, a crash, a
// hurt wrist, and a second cut, sprain and broken arm. Each is sent on as
// her balloon asks and the heroine called once she is there; the game
// opens as the heroine arrives, and its next step waits for the patient's
// rest after it. The desk is cleared between the stations' work, the crash
// and the hurt wrist (who come with a single heart) are seen to at once.
// On the eye chart a letter F is clicked first, a mistake that costs time
// but keeps the three hearts. The bruises are rubbed at frames 170 and 790
// (rubbedBruises). About 107 points, two stars, and all nine games with
// three hearts.
const Shift kDay8{12,
                  "emergency2_8",
                  1110,
                  {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, STITCHES(80), {122, kNowhere, kStitches},
                   {128, kSeat1, kStretcher}, {140, kNowhere, kStretcher}, {202, kSeat1, kPlaster},
                   {208, kNowhere, kGauze}, {210, kNowhere, kStretcher}, {220, kNowhere, kPlaster}, SCRATCHES(238),
                   {278, kNowhere, kPlaster}, {294, kSeat1, kStretcher}, {306, kNowhere, kStretcher},
                   {324, kNowhere, kGame, 280, 75}, LETTERS_E(326), {362, kNowhere, kStretcher},
                   {372, kNowhere, kWind}, {390, kNowhere, kDesk}, {416, kSeat1, kStitches},
                   {426, kNowhere, kStitches}, SHARDS(448), {484, kNowhere, kStitches}, {514, kSeat1, kStretcher},
                   {520, kOnStitches, kPlaster}, {524, kNowhere, kStretcher}, BANDS(552), {586, kNowhere, kSplints},
                   {588, kNowhere, kGauze}, {590, kNowhere, kStretcher}, {604, kNowhere, kPlaster},
                   {620, kSeat1, kStitches}, {624, kNowhere, kStitches}, STITCHES(652), {688, kOnStretcher, kPlaster},
                   {692, kNowhere, kStitches}, {710, kNowhere, kDesk}, {716, kSeat1, kStretcher},
                   {732, kNowhere, kPlaster}, {770, kNowhere, kStretcher}, {824, kSeat1, kPlaster},
                   {828, kNowhere, kGauze}, {830, kNowhere, kStretcher}, {840, kNowhere, kPlaster}, SCRATCHES(860),
                   {900, kNowhere, kPlaster}, {916, kNowhere, kDesk}, {952, kNowhere, kDesk}},
                  {0, 0, 0},
                  0,
                  0,
                  true};

#undef STITCHES
#undef SCRATCHES
#undef LETTERS_E
#undef SHARDS
#undef BANDS

TEST(Emergency2Day8, IsWonAndItsSixMinigamesMastered) {
    const std::string saved = playAndWin(6, kDay8, rubbedBruises(170) + rubbedBruises(790));
    EXPECT_GE(KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), 6, 12).stars, 2) << "two stars";
    expectMastered(saved, {"Stitches", "GlassShards", "Bruises", "Scratches", "EyeCheck", "Bandage"});
}

// Played hard, the same clicks still win the day: the extra cut who comes
// at once takes the first seat and is the one sent on and sewn up first,
// the second cut, in the second seat, is left to leave, and the later
// patients, who come a little later, are seen to as on medium: about 87
// points, the first star at 65.
TEST(Emergency2Day8, PlayedHardTheSameClicksWinIt) {
    Shift hard = kDay8;
    hard.difficulty = 2;
    const std::string saved = playAndWin(6, hard, rubbedBruises(170) + rubbedBruises(790));
    EXPECT_EQ(savedDifficulty(saved), 2) << "played hard";
}

}  // namespace Emergency2Day8

// Episode 6's story days in the emergency department, each played on the
// project's data as it is from the saved profile of a player who has just
// finished episode 5 (e2e/saved_profiles.h) moved on to that
// shift, as e2e/emergency_play.h says. Each shift is a run and a test of
// its own.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "e2e/emergency_play.h"

namespace Emergency2Days {

using namespace EmergencyPlay;

// The first shift begins after the episode's opening story ("ep6_1_start"),
// which takes 4.2 s: its table counts from the shift's beginning.
constexpr int kOpeningStory = 42;
Shift afterTheOpeningStory(Shift s) {
    s.frames += kOpeningStory;
    for (Step& step : s.steps) step.frame += kOpeningStory;
    return s;
}

class Emergency2Shift : public testing::TestWithParam<Shift> {};

TEST_P(Emergency2Shift, IsWonAndRecorded) {
    const Shift& s = GetParam();
    playAndWin(6, s.shift == 1 ? afterTheOpeningStory(s) : s);
}

// A story day's steps, one part after the other.
std::vector<Step> played(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const std::vector<Step>& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// The story days bring the same nine patients first, of all six kinds.
// The sprained ankles' gauze and the wrists' splint and gauze are handed
// over at the stretcher turn about (the second sprain sent there once the
// burn has left it, before the second wrist); the burn's dressing wound
// once the circle shows; the second wrist runs out of hearts on the
// stretcher while the plaster table is busy.
const std::vector<Step> kNinePatients = {
    {36, kSeat1, kStretcher}, {38, kNowhere, kGauze}, {40, kNowhere, kStretcher}, {52, kNowhere, kStretcher},
    {72, kSeat1, kStitches}, {76, kNowhere, kStitches}, {106, kSeat1, kStretcher}, {108, kNowhere, kSplints},
    {110, kNowhere, kGauze}, {112, kNowhere, kStretcher}, {130, kNowhere, kStretcher},
    {142, kOnStretcher, kPlaster}, {146, kSeat1, kStretcher}, {150, kNowhere, kPlaster},
    {172, kNowhere, kStretcher}, {192, kSeat1, kPlaster}, {196, kNowhere, kWind}, {218, kNowhere, kPlaster},
    {262, kSeat1, kStitches}, {264, kNowhere, kDesk}, {268, kNowhere, kStitches}, {284, kSeat2, kStretcher},
    {286, kNowhere, kGauze}, {290, kNowhere, kStretcher}, {318, kOnStitches, kPlaster},
    {326, kNowhere, kStretcher}, {356, kNowhere, kPlaster}, {384, kOnStitches, kPlaster},
    {388, kSeat1, kStretcher}, {390, kNowhere, kSplints}, {392, kNowhere, kGauze}, {394, kNowhere, kStretcher},
    {404, kNowhere, kStretcher}, {410, kNowhere, kPlaster}, {414, kSeat2, kStitches}, {430, kNowhere, kStitches},
    {446, kOnStretcher, kPlaster}, {456, kNowhere, kPlaster}};

// From the second day on: a second burn from the third seat once the
// stretcher is free, dressed as the first; from the third, then a broken
// arm sent to the plaster table from the first seat; from the fourth, then
// a cut from the second seat once the stitching trolley is free; on the
// fifth, last, a broken arm that comes late.
const std::vector<Step> kSecondBurn = {
    {492, kSeat3, kStretcher}, {496, kNowhere, kStretcher}, {526, kNowhere, kWind}};
const std::vector<Step> kBrokenArm = {{548, kSeat1, kPlaster}, {552, kNowhere, kPlaster}};
const std::vector<Step> kLastCut = {{592, kSeat2, kStitches}, {596, kNowhere, kStitches}};
const std::vector<Step> kLateBrokenArm = {{682, kSeat1, kPlaster}, {686, kNowhere, kPlaster}};

// The runs to the desk that close a day, every three seconds from a frame.
std::vector<Step> toTheDesk(int from, int runs) {
    std::vector<Step> steps;
    for (int i = 0; i < runs; ++i) steps.push_back({from + 30 * i, kNowhere, kDesk});
    return steps;
}

// Episode 6's story days in order ("emergency2_N"): a story challenge met
// on each.
const Shift kShifts[] = {
    // The nine, no dressing put on twice in a row: 58 points, two stars.
    {1, "emergency2_1", 690, played({kNinePatients, {{486, kNowhere, kDesk}, {520, kNowhere, kDesk}}}),
     Rgb{0, 0, 0}, 0, 0, true},
    // The quick hearts asked for: 60 points, two stars.
    {3, "emergency2_2", 800, played({kNinePatients, kSecondBurn, toTheDesk(550, 4)}), Rgb{0, 0, 0}, 0, 0, true},
    // More patients sent to the stretcher than asked for: 50 points.
    {4, "emergency2_3", 840, played({kNinePatients, kSecondBurn, kBrokenArm, toTheDesk(580, 4)}), Rgb{0, 0, 0}, 0,
     0, true},
    // The four gauze pads fetched: 50 points.
    {6, "emergency2_4", 900, played({kNinePatients, kSecondBurn, kBrokenArm, kLastCut, toTheDesk(640, 4)}),
     Rgb{0, 0, 0}, 0, 0, true},
    // The steps done within a minute: 50 points.
    {7, "emergency2_5", 1000,
     played({kNinePatients, kSecondBurn, kBrokenArm, kLastCut, kLateBrokenArm, toTheDesk(740, 4)}), Rgb{0, 0, 0}, 0,
     0, true},
};

INSTANTIATE_TEST_SUITE_P(EpisodeSix, Emergency2Shift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

// Episode 6 opens with its story over the room of its first shift: the
// line that tells what the episode brings (white letters on a dark plate
// over the room, above the heroine, whose head-up display has faded out:
// none of its texts shows); then the
// shift begins, its head-up display back with the day (51), the score, the
// stars' scores and the story challenge on the drawer, and its pictures
// come from the episode's own icon section: the story challenge's icon (a
// splint and a gauze pad on green) on the challenge bar's open drawer, and
// the stretcher's icon (its red frame) in the first patient's balloon over
// the first waiting seat.
TEST(Emergency2Opening, TheStoryTellsWhatComesThenTheFirstShiftShowsItsIcons) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(6, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    const int story = kIntoTheShift + 20, begun = kIntoTheShift + kOpeningStory + 40;
    play.shots = {story, begun};
    play.frames = begun + 10;
    std::vector<std::pair<std::string, std::string>> values = KeshE2E::kShiftState;
    values.push_back({"hud", "hudTexts()"});
    values.push_back({"line", KeshE2E::textShown("EP6_START_LINE")});
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = values});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "emergency2_1", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const RgbPicture& told = run.shots.at(story);
    ASSERT_EQ(told.width, 1024u);
    EXPECT_EQ(seen.text(story, "line"), "true") << "the story's line";
    EXPECT_EQ(seen.text(story, "hud"), "") << "no head-up display in the story";

    EXPECT_EQ(seen.text(begun, "hud"), "DAY|51|SCORE|0|40|55|70|MENU|NO DRESSING TWICE IN A ROW")
        << "the shift's head-up display";
    const RgbPicture& shot = run.shots.at(begun);
    EXPECT_TRUE(KeshE2E::drawerOpen(run, begun));
    EXPECT_GT(drawerPixels(shot, Rgb{110, 190, 150}), 600) << "the story challenge's icon";
    EXPECT_GT(findColour(KeshTest::partOf(shot, 95, 460, 70, 60), Rgb{200, 60, 60}, 12).count, 40)
        << "the stretcher's icon in the balloon";
}

}  // namespace Emergency2Days

// Episode 6's story days in the emergency department, each played on the
// project's data as it is from the saved profile of a player who has just
// finished episode 5 (saved_profiles/episode6-day1.lua) moved on to that
// shift, as e2e/emergency_play.h says. Each shift is a run and a test of
// its own.

#include <gtest/gtest.h>

#include "e2e/emergency_play.h"

namespace Emergency2Days {

using namespace EmergencyPlay;

class Emergency2Shift : public testing::TestWithParam<Shift> {};

TEST_P(Emergency2Shift, APlayerWhoReadsTheScreenWinsIt) { playAndWin(6, GetParam()); }

// Episode 6's story days in order ("emergency2_N").
const Shift kShifts[] = {
    // Nine patients of all six kinds. The sprained ankles' gauze and the
    // wrists' splint and gauze are handed over at the stretcher turn about
    // (the second sprain sent there once the burn has left it, before the
    // second wrist), so no dressing is put on twice in a row; the burn's
    // dressing wound once the circle shows; four runs to the desk: 58
    // points, the first star.
    {1, "emergency2_1", 690,
     {{36, kSeat1, kStretcher}, {38, kNowhere, kGauze}, {40, kNowhere, kStretcher}, {52, kNowhere, kStretcher},
      {72, kSeat1, kStitches}, {76, kNowhere, kStitches}, {106, kSeat1, kStretcher}, {108, kNowhere, kSplints},
      {110, kNowhere, kGauze}, {112, kNowhere, kStretcher}, {130, kNowhere, kStretcher},
      {142, kOnStretcher, kPlaster}, {146, kSeat1, kStretcher}, {150, kNowhere, kPlaster},
      {172, kNowhere, kStretcher}, {192, kSeat1, kPlaster}, {196, kNowhere, kWind}, {218, kNowhere, kPlaster},
      {262, kSeat1, kStitches}, {264, kNowhere, kDesk}, {268, kNowhere, kStitches}, {284, kSeat2, kStretcher},
      {286, kNowhere, kGauze}, {290, kNowhere, kStretcher}, {318, kOnStitches, kPlaster},
      {326, kNowhere, kStretcher}, {356, kNowhere, kPlaster}, {384, kOnStitches, kPlaster},
      {388, kSeat1, kStretcher}, {390, kNowhere, kSplints}, {392, kNowhere, kGauze}, {394, kNowhere, kStretcher},
      {404, kNowhere, kStretcher}, {410, kNowhere, kPlaster}, {414, kSeat2, kStitches}, {430, kNowhere, kStitches},
      {446, kOnStretcher, kPlaster}, {456, kNowhere, kPlaster}, {486, kNowhere, kDesk}, {520, kNowhere, kDesk}},
     Rgb{0, 0, 0}, 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(EpisodeSix, Emergency2Shift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

// Episode 6's first shift shows its pictures from the episode's own icon
// section: the story challenge's icon (a splint and a gauze pad on green)
// on the challenge bar's open drawer as the shift begins, and the
// stretcher's icon (its red frame) in the first patient's balloon over the
// first waiting seat.
TEST(Emergency2Icons, TheFirstShiftShowsTheStoryChallengeAndStationIcons) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(6, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    const int begun = kIntoTheShift + 40;
    play.shots = {begun};
    play.frames = begun + 10;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "emergency2_1", play);
    const RgbPicture& shot = run.shots.at(begun);
    ASSERT_EQ(shot.width, 1024u);
    EXPECT_TRUE(drawerOpen(shot));
    EXPECT_GT(drawerPixels(shot, Rgb{110, 190, 150}), 600) << "the story challenge's icon";
    EXPECT_GT(findColour(KeshTest::partOf(shot, 95, 460, 70, 60), Rgb{200, 60, 60}, 12).count, 40)
        << "the stretcher's icon in the balloon";
}

}  // namespace Emergency2Days

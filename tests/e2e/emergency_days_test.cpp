// Episode 5's shifts in the emergency department, each played on the
// project's data as it is from the saved profile of a player who has just
// finished episode 4 (e2e/saved_profiles.h) moved on to that
// shift, as e2e/emergency_play.h says. Each shift is a run and a test of
// its own.

#include <gtest/gtest.h>

#include <vector>

#include "e2e/emergency_play.h"

namespace EmergencyDays {

using namespace EmergencyPlay;

class EmergencyShift : public testing::TestWithParam<Shift> {};

TEST_P(EmergencyShift, IsWonAndRecorded) { playAndWin(5, GetParam()); }

// The days that bring the crashes (story days 3 and 4) begin alike: seven
// patients, two crashes among them, each sent on as her balloon asks and
// the heroine called to each station as she is free, a run to the desk
// between; these are their first steps, followed by the day's own.
std::vector<Step> withCrashesOpening(const std::vector<Step>& rest) {
    std::vector<Step> steps = {
        {38, kSeat1, kStitches},    {52, kNowhere, kStitches},  {104, kOnStitches, kPlaster}, {108, kSeat1, kStitches},
        {116, kSeat2, kStretcher},  {120, kNowhere, kPlaster},  {152, kNowhere, kStitches},   {186, kNowhere, kStretcher},
        {190, kSeat1, kPlaster},    {210, kNowhere, kWind},     {222, kNowhere, kPlaster},    {226, kSeat2, kStitches},
        {256, kNowhere, kStitches}, {290, kNowhere, kDesk},     {308, kOnStitches, kPlaster}, {312, kSeat1, kStitches},
        {324, kNowhere, kPlaster},  {358, kNowhere, kStitches}, {374, kSeat2, kPlaster},      {394, kNowhere, kPlaster}};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// Episode 5's shifts in order, from its first (story days "emergency_N",
// challenge days "emergency_cN").
const Shift kShifts[] = {
    // Six patients of the three stations, one at a time, each sent on as
    // she sits down and the heroine called to her as she arrives; each
    // burn's dressing wound once the circle shows over the stretcher; two
    // runs to the desk at the end: 71 points, three stars. Every step
    // begins while the patient's balloon is green: the story challenge met.
    {1, "emergency_1", 460,
     {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, {64, kSeat1, kPlaster}, {82, kNowhere, kPlaster},
      {94, kSeat1, kStretcher}, {110, kNowhere, kStretcher}, {134, kNowhere, kWind}, {152, kSeat1, kPlaster},
      {166, kNowhere, kPlaster}, {180, kSeat1, kStitches}, {196, kNowhere, kStitches}, {230, kSeat1, kStretcher},
      {234, kNowhere, kStretcher}, {284, kNowhere, kWind}, {300, kNowhere, kDesk}, {340, kNowhere, kDesk}},
     Rgb{0, 0, 0}, 0, 0, true},
    // "SEND 4 PATIENTS TO THE PLASTER": each of the four broken arms sent
    // to the plaster table once it is free, the others seen to between
    // them; three runs to the desk, the first before the checkout's queue
    // is full: 68 points, the star.
    {2, "emergency_c1", 500,
     {{38, kSeat1, kPlaster}, {52, kNowhere, kPlaster}, {68, kSeat1, kStitches}, {82, kNowhere, kStitches},
      {100, kSeat1, kPlaster}, {114, kNowhere, kPlaster}, {124, kNowhere, kDesk}, {144, kSeat1, kStretcher},
      {156, kNowhere, kStretcher}, {174, kSeat1, kPlaster}, {192, kNowhere, kWind}, {204, kNowhere, kPlaster},
      {210, kSeat1, kStitches}, {218, kNowhere, kStitches}, {228, kNowhere, kDesk}, {266, kSeat1, kPlaster},
      {278, kNowhere, kPlaster}, {300, kNowhere, kDesk}, {330, kNowhere, kDesk}},
     // A white arm in a cast on blue.
     Rgb{40, 110, 200}, 30, 300},
    // The hurt wrists' splint and gauze fetched from the dispensers and
    // handed over at the stretcher (a second click there, once the heroine
    // stands by her), then each sent on to the plaster table: 50 points,
    // two stars, and the story challenge's quick bonuses.
    {3, "emergency_2", 560,
     {{38, kSeat1, kStretcher}, {40, kNowhere, kSplints}, {42, kNowhere, kGauze}, {50, kNowhere, kStretcher},
      {56, kNowhere, kStretcher}, {68, kOnStretcher, kPlaster}, {72, kSeat1, kStitches}, {80, kNowhere, kPlaster},
      {84, kNowhere, kStitches}, {102, kSeat1, kStretcher}, {114, kNowhere, kStretcher}, {148, kSeat1, kPlaster},
      {156, kNowhere, kPlaster}, {160, kNowhere, kDesk}, {166, kNowhere, kWind}, {200, kSeat2, kStretcher},
      {204, kSeat1, kStitches}, {206, kNowhere, kSplints}, {208, kNowhere, kGauze}, {212, kNowhere, kStretcher},
      {222, kNowhere, kStitches}, {240, kNowhere, kDesk}, {262, kNowhere, kStretcher}, {278, kOnStretcher, kPlaster},
      {288, kNowhere, kPlaster}, {316, kSeat1, kStitches}, {324, kNowhere, kStitches}, {350, kNowhere, kDesk},
      {390, kNowhere, kDesk}},
     Rgb{0, 0, 0}, 0, 0, true},
    // The first crashes: each stitched, then sent on from the stitching
    // trolley to the plaster table once her balloon asks for it; every
    // patient seen to and checked out with three hearts or more: 39
    // points, the first star, and the story challenge met.
    {4, "emergency_3", 620, withCrashesOpening({{432, kNowhere, kDesk}, {470, kNowhere, kDesk}, {520, kNowhere, kDesk}}),
     Rgb{0, 0, 0}, 0, 0, true},
    // Eight patients, the first seven as on the story day before, the last
    // cut stitched after the last cast; steps one after another at one
    // station earn "IN A ROW!" three times: 43 points, the first star, the
    // story challenge met.
    {6, "emergency_4", 660,
     withCrashesOpening({{408, kSeat3, kStitches}, {432, kNowhere, kStitches}, {472, kNowhere, kDesk},
                         {510, kNowhere, kDesk}, {560, kNowhere, kDesk}}),
     Rgb{0, 0, 0}, 0, 0, true},
    // Nine patients, the first seven as on the crash days, the eighth
    // stitched after a run to the desk, the ninth, late, after her: 50
    // points, the first star, and the story challenge's quick hearts.
    {7, "emergency_5", 740,
     withCrashesOpening({{408, kSeat3, kStitches}, {432, kNowhere, kDesk}, {462, kNowhere, kStitches},
                         {520, kSeat1, kStitches}, {534, kNowhere, kStitches}, {574, kNowhere, kDesk},
                         {612, kNowhere, kDesk}, {660, kNowhere, kDesk}}),
     Rgb{0, 0, 0}, 0, 0, true},
    // Ten patients, played as the story day before, the tenth, a broken
    // arm, sent to the plaster table as she sits down and seen to after
    // the ninth: 60 points, the first star, and the story challenge met.
    {9, "emergency_6", 790,
     withCrashesOpening({{408, kSeat3, kStitches}, {432, kNowhere, kDesk}, {462, kNowhere, kStitches},
                         {520, kSeat1, kStitches}, {528, kSeat2, kPlaster}, {534, kNowhere, kStitches},
                         {574, kNowhere, kPlaster}, {612, kNowhere, kDesk}, {650, kNowhere, kDesk},
                         {700, kNowhere, kDesk}}),
     Rgb{0, 0, 0}, 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(EpisodeFive, EmergencyShift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

}  // namespace EmergencyDays

namespace EmergencyDays {

// The mouse hidden in the department peeks out by the right wall after
// twenty seconds of play (the first day's plan keeps the heroine busy, so
// that it shows in the 23rd second), and a click on it while it shows
// catches it: it is gone, and the day's record keeps it found.
TEST(EmergencyMouse, PeeksOutByTheRightWallAndAClickCatchesIt) {
    KeshTest::TempDir pictures;
    const auto shot = [&](int frame) {
        return "frame " + std::to_string(kIntoTheShift + frame) + " screenshot " + pictures.path() + "/" +
               std::to_string(frame) + ".png\n";
    };
    const std::string saved = playAndWin(5, kShifts[0],
                                         shot(220) + shot(240) + at(kIntoTheShift + 242, "click", 964, 492) + shot(250));
    const auto mouse = [&](int frame) {
        const RgbPicture p = KeshTest::readRgbPng(pictures.path() + "/" + std::to_string(frame) + ".png");
        return findColour(KeshTest::partOf(p, 930, 470, 70, 45), Rgb{150, 150, 160}, 8).count;
    };
    EXPECT_EQ(mouse(220), 0) << "hidden";
    EXPECT_GT(mouse(240), 200) << "peeking out";
    EXPECT_EQ(mouse(250), 0) << "caught";
    const KeshSaved::DayRecord record = KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), 5, 1);
    EXPECT_TRUE(record.mouseFound) << record;
}

// A patient whose treatment is done while the desk's queue is full waits
// at her station, and her balloon asks for the desk: it shows the desk's
// till (its green display), never an empty balloon. On the first day's
// plan the desk's three places are taken by the 24th second, when the
// patients at the plaster table and the stitching trolley are done.
// The picture of the first day in that frame of the shift, played by the
// steps until then.
RgbPicture firstDayAt(int frame, const std::vector<Step>& steps) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(5, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay + playedSteps(steps);
    play.frames = kIntoTheShift + frame + 1;
    play.shots = {kIntoTheShift + frame};
    return KeshE2E::playTheData(dir, "first_day", play).shots.at(kIntoTheShift + frame);
}

TEST(EmergencyBalloons, APatientWaitingForTheFullDeskShowsItsTill) {
    constexpr int kShot = 238;
    std::vector<Step> steps;
    for (const Step& step : kShifts[0].steps)
        if (step.frame < kShot) steps.push_back(step);
    const RgbPicture picture = firstDayAt(kShot, steps);
    const Rgb tillDisplay{120, 230, 120};
    // The balloons over the plaster table's patient and the trolley's.
    EXPECT_GT(findColour(KeshTest::partOf(picture, 600, 156, 80, 80), tillDisplay, 12).count, 100);
    EXPECT_GT(findColour(KeshTest::partOf(picture, 844, 222, 72, 90), tillDisplay, 12).count, 100);
}

// The heroine called to the stretcher while she walks to the desk keeps
// the call: she checks the waiting patients out, then goes to the
// stretcher, where the dressing's circle opens over the room.
TEST(EmergencyCalls, ACallWhileSheWalksToTheDeskIsKeptForAfterTheCheckout) {
    const RgbPicture picture =
        firstDayAt(158, {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, {64, kSeat1, kPlaster},
                         {82, kNowhere, kPlaster}, {94, kSeat1, kStretcher}, {106, kNowhere, kDesk},
                         {110, kNowhere, kStretcher}});
    const Rgb circle{240, 140, 30};
    EXPECT_GT(findColour(KeshTest::partOf(picture, 240, 120, 340, 330), circle, 12).count, 5000);
}

}  // namespace EmergencyDays

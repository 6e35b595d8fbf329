// Episode 5's shifts in the emergency department, each played on the
// project's data as it is through --input in frames of 100 ms, from the
// saved profile of a player who has just finished episode 4
// (saved_profiles/episode5-day1.lua) moved on to that shift: the title's
// PLAY, Return for the day's level start on the map and Return into the
// shift, which a player then plays as she sees it and wins; Return then
// continues its result. Each shift is a run and a test of its own.
//
// She sends each patient from her seat to the station her balloon shows
// once she has sat down, and calls the heroine to it once the patient has
// arrived there; a burn's dressing is wound by dragging the dot once round
// the circle over the stretcher, anticlockwise, once the heroine stands
// there; a wrist's splint and gauze are fetched from the dispensers before
// the heroine is called to the stretcher; the checkout desk is clicked
// when patients wait there. A challenge day's icon shows on the challenge
// bar's open drawer as the shift begins, the drawer then shows the check
// mark of the challenge done, the result says the day is completed, and
// the profile keeps it done with the day's diamond.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace EmergencyDays {

using KeshTest::findColour;
using KeshTest::Rgb;
using KeshTest::RgbPicture;

// Where they stand on the screen (the department's canvas of 2048 x 1536
// shown at half size): the three seats, and the stretcher, the plaster
// table, the stitching trolley, the dispensers of splints and gauze and
// the desk, and the patients on the stretcher and at the stitching
// trolley. kWind is no place: the dot dragged round the stretcher's circle.
enum Place {
    kSeat1, kSeat2, kSeat3, kStretcher, kPlaster, kStitches, kSplints, kGauze, kDesk,
    kOnStretcher, kOnStitches, kNowhere, kWind
};
// A station is clicked beside the place where its patient stands, so that
// a patient still on her way there is not clicked in its stead.
constexpr int kPlaceX[] = {130, 220, 310, 452, 695, 932, 808, 918, 840, 410, 880},
              kPlaceY[] = {580, 580, 580, 305, 295, 345, 182, 182, 560, 300, 350};

// The circle of the stretcher's gesture (its gesturePos at half size) and
// its radius on the screen (523 units of the dialog at its scale 0.3).
constexpr int kCircleX = 410, kCircleY = 280, kRadius = 157;

// A click in a frame of the shift (counted from its first frame) on a
// place, two frames after one on the place it sends from (a seat's
// patient, or one waiting at a station for her next step) when it sends a
// patient there.
struct Step {
    int frame;
    Place from, place;
};

struct Shift {
    int shift;
    std::string level;
    // The frames from the shift's first one until its result has shown.
    int frames;
    std::vector<Step> steps;
    // A challenge day's icon (its disc's colour), and the frames of the
    // shift where the drawer shows it and the check mark.
    Rgb icon{0, 0, 0};
    int open = 0, done = 0;
};
void PrintTo(const Shift& s, std::ostream* os) { *os << s.level << " on day " << s.shift; }

std::string at(int frame, const std::string& event, int x, int y) {
    return "frame " + std::to_string(frame) + " " + event + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The point of the circle that many degrees clockwise from its top.
std::string onCircle(int frame, int degrees) {
    const double a = degrees * 3.14159265358979 / 180;
    return at(frame, "mousemove", int(std::lround(kCircleX + kRadius * std::sin(a))),
              int(std::lround(kCircleY - kRadius * std::cos(a))));
}

// The dot grabbed at the circle's top and dragged round it anticlockwise
// in eighths, past the top again, and let go.
std::string wind(int frame) {
    std::string lines = at(frame, "mousemove", kCircleX, kCircleY - kRadius) +
                        at(frame, "lbuttondown", kCircleX, kCircleY - kRadius);
    for (int i = 1; i <= 8; ++i) lines += onCircle(frame + i, -45 * i);
    return lines + onCircle(frame + 9, -370) + at(frame + 10, "lbuttonup", kCircleX - 27, kCircleY - kRadius);
}

// The data's colours (tools/gen-resource-data.py): the check mark's green,
// the challenge bar's open drawer, the banner of a won day's result.
constexpr Rgb kCheckMark{60, 180, 80}, kDrawer{250, 240, 200}, kWon{70, 160, 80};
long drawerPixels(const RgbPicture& picture, Rgb colour) {
    return findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}
bool drawerOpen(const RgbPicture& picture) { return KeshTest::near(picture.pixel(880, 40), kDrawer); }

// The shift's first frame comes about 2 s after the second Return.
constexpr int kIntoTheShift = 290;

class EmergencyShift : public testing::TestWithParam<Shift> {};

TEST_P(EmergencyShift, APlayerWhoReadsTheScreenWinsIt) {
    const Shift& s = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(5, s.shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    for (const Step& step : s.steps) {
        const int f = kIntoTheShift + step.frame;
        if (step.place == kWind) {
            play.input += wind(f);
            continue;
        }
        if (step.from != kNowhere) play.input += at(f - 2, "click", kPlaceX[step.from], kPlaceY[step.from]);
        play.input += at(f, "click", kPlaceX[step.place], kPlaceY[step.place]);
    }
    // The result continued, back on the map.
    const int result = kIntoTheShift + s.frames;
    play.input += "frame " + std::to_string(result) + " key return\n";
    play.frames = result + 60;
    if (s.open) play.shots = {kIntoTheShift + s.open, kIntoTheShift + s.done, result - 10};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, s.level, play);
    ASSERT_EQ(run.picture.width, 1024u);
    if (s.open) {
        const RgbPicture& open = run.shots.at(kIntoTheShift + s.open);
        EXPECT_TRUE(drawerOpen(open));
        EXPECT_GT(drawerPixels(open, s.icon), 600) << "the day's icon";
        const RgbPicture& done = run.shots.at(kIntoTheShift + s.done);
        EXPECT_TRUE(drawerOpen(done));
        EXPECT_GT(drawerPixels(done, kCheckMark), 300) << "the challenge done";
        EXPECT_TRUE(KeshTest::near(run.shots.at(result - 10).pixel(512, 40), kWon)) << "DAY COMPLETED";
    }

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_GE(KeshE2E::episodeRecord(saved, 5, s.shift, "hssa"), 1) << s.level << " won with its first star\n" << saved;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(saved, m, std::regex("\\[\"_unlockedShift\"\\] = (\\d+)"))) << saved;
    EXPECT_GT(std::stoi(m[1]), s.shift) << "the next day open";
    if (s.open) {
        EXPECT_EQ(saved.find("[\"challenge_token\"] = 7,"), std::string::npos) << "its diamond earned";
        EXPECT_NE(saved.find("[\"challenge_token\"] = 8,"), std::string::npos) << "its diamond earned";
    }
}

// Episode 5's shifts in order, from its first (story days "emergency_N",
// challenge days "emergency_cN").
const Shift kShifts[] = {
    // Six patients of the three stations, one at a time; each burn's
    // dressing wound once the circle shows over the stretcher; two runs to
    // the desk: 38 points, two stars.
    {1, "emergency_1", 420,
     {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}, {64, kSeat1, kPlaster}, {82, kNowhere, kPlaster},
      {94, kSeat1, kStretcher}, {110, kNowhere, kStretcher}, {134, kNowhere, kWind}, {148, kNowhere, kDesk},
      {152, kSeat2, kPlaster}, {166, kNowhere, kPlaster}, {180, kSeat1, kStitches}, {196, kNowhere, kStitches},
      {210, kSeat1, kStretcher}, {226, kNowhere, kStretcher}, {250, kNowhere, kWind}, {270, kNowhere, kDesk}}},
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
    // two stars.
    {3, "emergency_2", 560,
     {{38, kSeat1, kStretcher}, {40, kNowhere, kSplints}, {42, kNowhere, kGauze}, {50, kNowhere, kStretcher},
      {56, kNowhere, kStretcher}, {68, kOnStretcher, kPlaster}, {72, kSeat1, kStitches}, {80, kNowhere, kPlaster},
      {84, kNowhere, kStitches}, {102, kSeat1, kStretcher}, {114, kNowhere, kStretcher}, {148, kSeat1, kPlaster},
      {156, kNowhere, kPlaster}, {160, kNowhere, kDesk}, {166, kNowhere, kWind}, {200, kSeat2, kStretcher},
      {204, kSeat1, kStitches}, {206, kNowhere, kSplints}, {208, kNowhere, kGauze}, {212, kNowhere, kStretcher},
      {222, kNowhere, kStitches}, {240, kNowhere, kDesk}, {262, kNowhere, kStretcher}, {278, kOnStretcher, kPlaster},
      {288, kNowhere, kPlaster}, {316, kSeat1, kStitches}, {324, kNowhere, kStitches}, {350, kNowhere, kDesk},
      {390, kNowhere, kDesk}}},
};

INSTANTIATE_TEST_SUITE_P(EpisodeFive, EmergencyShift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

}  // namespace EmergencyDays

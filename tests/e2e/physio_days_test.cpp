// Episode 3's shifts in the physiotherapy department, each played on the
// project's data as it is through --input in frames of 100 ms, from the
// saved profile of a player who has just finished episode 2
// (saved_profiles/episode3-day1.lua) moved on to that shift: the title's
// PLAY, Return for the day's level start on the map and Return into the
// shift, which a player then plays as she sees it and wins; Return then
// continues its result. Each shift is a run and a test of its own.
//
// She sends each patient from her chair to the station her balloon shows
// once she has sat down, and calls the heroine to it once the patient has
// arrived there; an ankle's ice pack and bandage are fetched from the
// dispensers before the heroine is called to the table; the checkout desk
// is clicked when patients wait there.

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace PhysioDays {

// Where they stand on the screen (the department's canvas of 2048 x 1536
// shown at half size): the three chairs, and the table, the treadmill, the
// weights bench, the dispensers of ice packs and bandages and the desk.
enum Place { kChair1, kChair2, kChair3, kTable, kTreadmill, kWeights, kIce, kBandages, kDesk, kNowhere };
constexpr int kPlaceX[] = {130, 220, 310, 410, 640, 900, 808, 918, 840},
              kPlaceY[] = {580, 580, 580, 300, 290, 350, 182, 182, 560};

// A click in a frame of the shift (counted from its first frame) on a
// place, two frames after one on the place it sends from (a chair's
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
};
void PrintTo(const Shift& s, std::ostream* os) { *os << s.level << " on day " << s.shift; }

std::string click(int f, int x, int y) {
    return "frame " + std::to_string(f) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The shift's first frame comes about 2 s after the second Return.
constexpr int kIntoTheShift = 290;

// The number in episode 3's record of the shift, e.g. its stars "hssa";
// -1000 without one.
int episodeThreeRecord(const std::string& saved, int shift, const std::string& key) {
    const size_t sh = saved.find("[\"sh\"]");
    if (sh == std::string::npos) return -1000;
    const size_t three = saved.find("\n\t\t\t\t[3] = {", sh);
    if (three == std::string::npos) return -1000;
    std::smatch m;
    const std::string records = saved.substr(three);
    // The episode's shifts stand one tab deeper than the episodes.
    const std::regex entry("\\n\\t\\t\\t\\t\\t\\[" + std::to_string(shift) + "\\] = \\{[^}]*\\[\"" + key +
                           "\"\\] = (-?\\d+)");
    return std::regex_search(records, m, entry) ? std::stoi(m[1]) : -1000;
}

// Plays the shift from the saved profile moved on to it, keeping the
// pictures of the shift's frames asked for (counted from its first frame),
// and continues its result; answers the run and the profile saved.
std::string playTheShift(const KeshTest::TempDir& dir, const Shift& s, const std::vector<int>& shots = {},
                         KeshE2E::GameRun* run = nullptr) {
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeThreeProfileAt(s.shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    for (const Step& step : s.steps) {
        const int f = kIntoTheShift + step.frame;
        if (step.from != kNowhere) play.input += click(f - 2, kPlaceX[step.from], kPlaceY[step.from]);
        play.input += click(f, kPlaceX[step.place], kPlaceY[step.place]);
    }
    for (int frame : shots) play.shots.push_back(kIntoTheShift + frame);
    // The result continued, back on the map.
    const int result = kIntoTheShift + s.frames;
    play.input += "frame " + std::to_string(result) + " key return\n";
    play.frames = result + 60;
    KeshE2E::GameRun played = KeshE2E::playTheData(dir, s.level, play);
    EXPECT_EQ(played.picture.width, 1024u);
    if (run) {
        for (auto& [frame, picture] : played.shots) run->shots[frame - kIntoTheShift] = std::move(picture);
    }
    return KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

// The saved profile has the shift won with its first star and the next
// day open.
void expectWon(const std::string& saved, const Shift& s) {
    EXPECT_GE(episodeThreeRecord(saved, s.shift, "hssa"), 1) << s.level << " won with its first star\n" << saved;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(saved, m, std::regex("\\[\"_unlockedShift\"\\] = (\\d+)"))) << saved;
    EXPECT_GT(std::stoi(m[1]), s.shift) << "the next day open";
}

class PhysioShift : public testing::TestWithParam<Shift> {};

TEST_P(PhysioShift, APlayerWhoReadsTheScreenWinsIt) {
    KeshTest::TempDir dir;
    expectWon(playTheShift(dir, GetParam()), GetParam());
}

// Episode 3's shifts in order, from its first (story days "physio_N",
// challenge days "physio_cN").
const Shift kShifts[] = {
    // Six patients of the three stations, one at a time, each taking the
    // first chair; two runs to the desk: 29 points, the first star.
    {1, "physio_1", 420,
     {{34, kChair1, kTable}, {50, kNowhere, kTable}, {64, kChair1, kTreadmill}, {82, kNowhere, kTreadmill},
      {94, kChair1, kWeights}, {110, kNowhere, kDesk}, {112, kNowhere, kWeights}, {134, kChair1, kTreadmill},
      {150, kNowhere, kTreadmill}, {164, kChair1, kTable}, {180, kNowhere, kTable}, {194, kChair1, kWeights},
      {212, kNowhere, kWeights}, {240, kNowhere, kDesk}}},
    // The same, each patient's step begun as soon as she reaches her
    // station, for the quick hearts.
    {2, "physio_c1", 400,
     {{38, kChair1, kTreadmill}, {50, kNowhere, kTreadmill}, {68, kChair1, kWeights}, {80, kNowhere, kWeights},
      {98, kChair1, kTable}, {110, kNowhere, kTable}, {128, kChair1, kWeights}, {140, kNowhere, kWeights},
      {158, kChair1, kTreadmill}, {170, kNowhere, kTreadmill}, {188, kChair1, kTable}, {200, kNowhere, kTable},
      {218, kNowhere, kDesk}, {250, kNowhere, kDesk}}},
    // The ankles' ice packs and bandages fetched and handed over at the
    // table (a second click there, once the heroine stands by her), then
    // each sent on to the treadmill: 41 points, the first star.
    {3, "physio_2", 480,
     {{38, kChair1, kTable}, {40, kNowhere, kIce}, {42, kNowhere, kBandages}, {50, kNowhere, kTable},
      {56, kNowhere, kTable}, {68, kTable, kTreadmill}, {72, kChair1, kWeights}, {80, kNowhere, kTreadmill},
      {84, kNowhere, kWeights}, {102, kChair1, kTable}, {114, kNowhere, kTable}, {132, kChair1, kTreadmill},
      {144, kNowhere, kTreadmill}, {150, kNowhere, kDesk}, {162, kChair1, kTable}, {164, kNowhere, kIce},
      {166, kNowhere, kBandages}, {174, kNowhere, kTable}, {180, kNowhere, kTable}, {198, kChair1, kWeights},
      {210, kNowhere, kWeights}, {220, kNowhere, kTable}, {226, kNowhere, kTable}, {242, kChair1, kTreadmill},
      {254, kNowhere, kTreadmill}, {264, kChair2, kWeights}, {276, kNowhere, kWeights}, {280, kNowhere, kDesk},
      {294, kTable, kTreadmill}, {308, kNowhere, kTreadmill}, {345, kNowhere, kDesk}}},
    // The athletes, sent on from the treadmill to the weights once the
    // weights are free, the treadmill's next patient only after them: 41
    // points, the first star.
    {4, "physio_3", 520,
     {{38, kChair1, kTreadmill}, {52, kNowhere, kTreadmill}, {68, kChair1, kTable}, {80, kNowhere, kTable},
      {98, kChair1, kWeights}, {110, kNowhere, kWeights}, {160, kTreadmill, kWeights}, {168, kChair1, kTreadmill},
      {174, kNowhere, kWeights}, {180, kNowhere, kTreadmill}, {212, kChair3, kTable}, {224, kNowhere, kTable},
      {252, kChair2, kTreadmill}, {264, kNowhere, kTreadmill}, {270, kNowhere, kDesk}, {302, kTreadmill, kWeights},
      {316, kNowhere, kWeights}, {360, kNowhere, kDesk}}},
};

INSTANTIATE_TEST_SUITE_P(EpisodeThree, PhysioShift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<Shift>& info) { return info.param.level; });

}  // namespace PhysioDays

// Episode 3's challenge days from the fifth on, each won as a player who
// reads the screen wins it, as above: the day's icon shows on the
// challenge bar's open drawer as the shift begins, the challenge is done
// (the drawer shows the check mark), the result says the day is completed
// ("DAY COMPLETED" on its green banner), and the profile has the day won
// and its diamond (the saved profile's seven, and one more).
namespace PhysioDays {

using KeshTest::Rgb;
using KeshTest::RgbPicture;

// The data's colours (tools/gen-resource-data.py): the check mark, the
// drawer, the banner of a won day's result; the discs of the days' icons.
constexpr Rgb kCheckMark{60, 180, 80}, kDrawer{250, 240, 200}, kWon{70, 160, 80};
constexpr Rgb kFootprints{40, 110, 200}, kRedHeart{210, 60, 90}, kTrayWithOne{230, 140, 40};

long iconPixels(const RgbPicture& picture, Rgb colour) {
    return KeshTest::findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}
bool drawerOpen(const RgbPicture& picture) { return KeshTest::near(picture.pixel(880, 40), kDrawer); }

struct ChallengeDay {
    Shift shift;
    Rgb icon;
    // A frame of the shift where the drawer is open with the challenge
    // done: the check mark shows for a challenge done during the shift; one
    // won by the shift's end opens the drawer as the shift closes, its icon
    // under the banner "THE SHIFT IS OVER".
    int done;
    bool checkMarkShows;
};
void PrintTo(const ChallengeDay& d, std::ostream* os) { PrintTo(d.shift, os); }

// The frame of the shift where the drawer is open with the day's icon.
constexpr int kOpen = 60;

class PhysioChallengeDay : public testing::TestWithParam<ChallengeDay> {};

TEST_P(PhysioChallengeDay, IsWonWithItsChallengeDone) {
    const Shift& s = GetParam().shift;
    KeshTest::TempDir dir;
    KeshE2E::GameRun run;
    const int done = GetParam().done, result = s.frames - 10;
    const std::string saved = playTheShift(dir, s, {kOpen, done, result}, &run);
    const RgbPicture& open = run.shots.at(kOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_TRUE(drawerOpen(open));
    EXPECT_GT(iconPixels(open, GetParam().icon), 600) << "the day's icon";
    EXPECT_TRUE(drawerOpen(run.shots.at(done)));
    if (GetParam().checkMarkShows) {
        EXPECT_GT(iconPixels(run.shots.at(done), kCheckMark), 300) << "the challenge done";
    }
    EXPECT_TRUE(KeshTest::near(run.shots.at(result).pixel(512, 40), kWon)) << "DAY COMPLETED";
    expectWon(saved, s);
    EXPECT_NE(saved.find("[\"challenge_token\"] = 8,"), std::string::npos) << "its diamond earned\n" << saved;
}

const ChallengeDay kChallengeDays[] = {
    // Day 5 ("WALK 60 METRES"): eight patients, the backs at the table and
    // the shoulders at the weights bench at the room's two ends, the ankle
    // and the athlete sent on to their second station; the heroine walks
    // to the desk whenever patients wait there: 65 metres, and 41 points
    // for the first star.
    {{5, "physio_c2", 470,
      {{38, kChair1, kTable}, {50, kNowhere, kTable}, {68, kChair1, kWeights}, {80, kNowhere, kWeights},
       {88, kNowhere, kDesk}, {98, kChair1, kTreadmill}, {110, kNowhere, kTreadmill}, {128, kChair1, kTable},
       {130, kNowhere, kIce}, {132, kNowhere, kBandages}, {140, kNowhere, kTable}, {146, kNowhere, kTable},
       {160, kTable, kTreadmill}, {172, kNowhere, kTreadmill}, {182, kNowhere, kDesk}, {192, kChair2, kTable},
       {204, kNowhere, kTable}, {212, kChair1, kTreadmill}, {224, kNowhere, kTreadmill}, {234, kChair1, kWeights},
       {246, kNowhere, kWeights}, {256, kChair1, kTable}, {268, kNowhere, kTable}, {276, kTreadmill, kWeights},
       {290, kNowhere, kWeights}, {300, kNowhere, kDesk}, {345, kNowhere, kDesk}}},
     kFootprints, 340, true},
    // Day 8 ("EVERY PATIENT KEEPS 3 HEARTS"): eight patients, two athletes
    // among them, each sent on as soon as her station is free and the
    // heroine called to her once she is there; the desk whenever the
    // heroine is free and patients wait there, so that none waits long
    // enough to lose her hearts: 67 points for the first star.
    {{8, "physio_c3", 600,
      {{38, kChair1, kTable}, {50, kNowhere, kTable}, {83, kChair1, kTreadmill}, {95, kNowhere, kTreadmill},
       {118, kNowhere, kDesk}, {138, kChair1, kTreadmill}, {152, kNowhere, kTreadmill}, {173, kChair1, kWeights},
       {185, kNowhere, kWeights}, {210, kNowhere, kDesk}, {218, kChair1, kTable}, {230, kNowhere, kTable},
       {236, kTreadmill, kWeights}, {260, kNowhere, kWeights}, {263, kChair1, kTreadmill}, {288, kNowhere, kTreadmill},
       {358, kChair1, kTreadmill}, {363, kChair2, kWeights}, {372, kNowhere, kTreadmill}, {390, kNowhere, kWeights},
       {412, kNowhere, kDesk}, {440, kTreadmill, kWeights}, {452, kNowhere, kWeights}, {480, kNowhere, kDesk},
       {520, kNowhere, kDesk}}},
     kRedHeart, 547, false},
    // Day 11 ("NEVER CARRY 2 PACKS AT ONCE"): seven patients, three of
    // them ankles, whose ice pack is fetched and handed over at the table
    // before the bandage is fetched and handed over in its turn: 29 points
    // for the first star.
    {{11, "physio_c4", 600,
      {{36, kChair1, kTable}, {38, kNowhere, kIce}, {48, kNowhere, kTable}, {70, kNowhere, kBandages},
       {72, kNowhere, kTable}, {92, kTable, kTreadmill}, {96, kChair1, kTable}, {104, kNowhere, kTreadmill},
       {126, kNowhere, kTable}, {138, kChair1, kWeights}, {152, kNowhere, kWeights}, {188, kChair1, kTable},
       {190, kNowhere, kIce}, {200, kNowhere, kTable}, {232, kNowhere, kBandages}, {234, kNowhere, kTable},
       {240, kChair1, kTreadmill}, {258, kNowhere, kTreadmill}, {290, kNowhere, kDesk}, {300, kTable, kTreadmill},
       {340, kNowhere, kTreadmill}, {344, kChair1, kTable}, {346, kNowhere, kIce}, {370, kNowhere, kTable},
       {390, kNowhere, kBandages}, {392, kNowhere, kTable}, {410, kTable, kTreadmill}, {414, kChair2, kTable},
       {422, kNowhere, kTreadmill}, {450, kNowhere, kTable}, {480, kNowhere, kDesk}, {520, kNowhere, kDesk},
       {560, kNowhere, kDesk}}},
     kTrayWithOne, 530, false},
};

// Day 11 lost as a player who does not read it loses it: the first
// ankle's ice pack and bandage fetched at once, two packs on the tray; the
// drawer shows the challenge lost, the shift ends three seconds later and
// its result asks to try again, with no diamond.
TEST(PhysioChallengeDayLost, TwoPacksOnTheTrayLoseDayEleven) {
    constexpr Rgb kLost{220, 40, 40}, kTryAgain{200, 70, 60};
    const Shift s{11, "physio_c4", 110, {{36, kChair1, kTable}, {38, kNowhere, kIce}, {40, kNowhere, kBandages}}};
    KeshTest::TempDir dir;
    KeshE2E::GameRun run;
    const std::string saved = playTheShift(dir, s, {50, 100}, &run);
    ASSERT_EQ(run.shots.at(50).width, 1024u);
    EXPECT_TRUE(drawerOpen(run.shots.at(50)));
    EXPECT_GT(iconPixels(run.shots.at(50), kLost), 300) << "the challenge lost";
    EXPECT_TRUE(KeshTest::near(run.shots.at(100).pixel(512, 40), kTryAgain)) << "TRY AGAIN";
    EXPECT_NE(saved.find("[\"challenge_token\"] = 7,"), std::string::npos) << "no diamond\n" << saved;
}

INSTANTIATE_TEST_SUITE_P(EpisodeThree, PhysioChallengeDay, testing::ValuesIn(kChallengeDays),
                         [](const testing::TestParamInfo<ChallengeDay>& info) { return info.param.shift.level; });

}  // namespace PhysioDays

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
// The department's wooden floor, and a fallen leaf on episode 4's page.
constexpr KeshTest::Rgb kFloor{219, 189, 143}, kFallenLeaf{200, 60, 40};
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

// The saved profile at the episode's start, moved on to the shift: that
// day open and selected.
std::string profileAt(int episode, int shift) {
    std::string text = KeshTest::readFile(KeshTest::sourceDir() + "/tests/e2e/saved_profiles/episode" +
                                          std::to_string(episode) + "-day1.lua");
    for (const std::string field : {"[\"_shiftId\"] = ", "[\"_unlockedShift\"] = "}) {
        const size_t at = text.find(field + "1,");
        EXPECT_NE(at, std::string::npos) << field;
        if (at != std::string::npos) text.replace(at, field.size() + 2, field + std::to_string(shift) + ",");
    }
    return text;
}

// The number in the episode's record of the shift, e.g. its stars "hssa";
// -1000 without one.
int episodeRecord(const std::string& saved, int episode, int shift, const std::string& key) {
    const size_t sh = saved.find("[\"sh\"]");
    if (sh == std::string::npos) return -1000;
    const size_t own = saved.find("\n\t\t\t\t[" + std::to_string(episode) + "] = {", sh);
    if (own == std::string::npos) return -1000;
    std::smatch m;
    const std::string records = saved.substr(own);
    const std::regex entry("\\[" + std::to_string(shift) + "\\] = \\{[^}]*\\[\"" + key + "\"\\] = (-?\\d+)");
    return std::regex_search(records, m, entry) ? std::stoi(m[1]) : -1000;
}

// The title's PLAY, Return for the level start and Return into the shift.
const std::string kIntoTheDay = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";

// Plays the shift of the episode as the steps say and checks that it was
// won and the next day opened.
void winShift(int episode, const Shift& s) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, profileAt(episode, s.shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay;
    for (const Step& step : s.steps) {
        const int f = kIntoTheShift + step.frame;
        if (step.from != kNowhere) play.input += click(f - 2, kPlaceX[step.from], kPlaceY[step.from]);
        play.input += click(f, kPlaceX[step.place], kPlaceY[step.place]);
    }
    // The result continued, back on the map.
    const int result = kIntoTheShift + s.frames;
    play.input += "frame " + std::to_string(result) + " key return\n";
    play.frames = result + 60;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, s.level, play);
    ASSERT_EQ(run.picture.width, 1024u);

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_GE(episodeRecord(saved, episode, s.shift, "hssa"), 1) << s.level << " won with its first star\n" << saved;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(saved, m, std::regex("\\[\"_unlockedShift\"\\] = (\\d+)"))) << saved;
    EXPECT_GT(std::stoi(m[1]), s.shift) << "the next day open";
}

class PhysioShift : public testing::TestWithParam<Shift> {};

TEST_P(PhysioShift, APlayerWhoReadsTheScreenWinsIt) { winShift(3, GetParam()); }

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

// Episode 4 in the department: its map page, the department in autumn
// (fallen leaves on the meadow, which episode 3's page has none of), and
// its first day played in the department from the saved profile at its
// start. The day has no level of its own yet, and opens empty.
TEST(PhysioEpisodeFour, ItsFirstDayOpensInTheDepartmentFromItsOwnPage) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, profileAt(4, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay;
    play.frames = kIntoTheShift + 50;
    play.shots = {250, kIntoTheShift + 40};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "physio2", play);
    const KeshTest::RgbPicture &map = run.shots.at(250), &shift = run.shots.at(kIntoTheShift + 40);
    ASSERT_EQ(map.width, 1024u);
    EXPECT_GT(KeshTest::findColour(map, kFallenLeaf, 3).count, 200) << "episode 4's own page";
    EXPECT_GT(KeshTest::findColour(map, KeshE2E::kMeadow, 6).count, 100000) << "on the map";
    EXPECT_GT(KeshTest::findColour(shift, kFloor, 3).count, 100000) << "in the department";
    EXPECT_LT(KeshTest::findColour(shift, KeshE2E::kMeadow, 6).count, 1000) << "off the map";
}

}  // namespace PhysioDays

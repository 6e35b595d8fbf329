// Episode 3's shifts in the physiotherapy department, each played on the
// project's data as it is through --input in frames of 100 ms, from the
// saved profile of a player who has just finished episode 2
// (e2e/saved_profiles.h) moved on to that shift: the title's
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

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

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

// The title's PLAY, Return for the level start and Return into the shift.
const std::string kIntoTheDay = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";

// Episode 4's first day opens with its story in the department: its
// patients come in this many frames later than on the other days.
constexpr int kOpeningStory = 40;
int openingStoryFrames(int episode, int shift) { return episode == 4 && shift == 1 ? kOpeningStory : 0; }

// Plays the shift of the episode from the saved profile moved on to it,
// with the input from its first frame on, keeping the pictures of the
// shift's frames asked for (counted from its first frame, into run), and
// continues its result at frame `frames` of the shift, `more` frames then
// left to the input; answers the profile saved. The run keeps what the
// game printed: in those frames and the last (counted from the shift's
// first frame), the scene shown with its dialogs as "shown", the texts
// shown, the room shown, whether the challenge's drawer is open, the
// drawer's icon as "challengeIcon" (kShiftState) and the result's diamond
// (kResultDiamond).
std::string playDay(const KeshTest::TempDir& dir, int episode, int shift, const std::string& level,
                    const std::string& input, int frames, const std::vector<int>& shots = {},
                    KeshE2E::GameRun* run = nullptr, int more = 0) {
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(episode, shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    const int story = openingStoryFrames(episode, shift), into = kIntoTheShift + story;
    play.input = kIntoTheDay + KeshE2E::withFramesChanged(input, [story](int frame) { return frame + story; });
    for (int frame : shots) play.shots.push_back(into + frame);
    // The result continued, back on the map.
    const int result = into + frames;
    play.input += "frame " + std::to_string(result) + " key return\n";
    play.frames = result + 60 + more;
    // The longer plays (a shift of a minute and more, or one with a story
    // after it) on a loaded machine.
    if (frames > 600 || more > 0) play.hangGuardSeconds = 2 * KeshE2E::kHangGuardSeconds;
    // The texts shown too, in the frames kept.
    std::vector<int> watched = shots;
    watched.push_back(frames + 60 + more);
    KeshE2E::observe(dir, play,
                     {.frames = watched,
                      .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                 {"texts", "shownTexts()"},
                                 {"room", "roomName()"},
                                 {"drawer", "tostring(challengeBar.isOpen)"},
                                 {"challengeIcon", "challengeBar.iconName"},
                                 KeshE2E::kResultDiamond},
                      .offset = into});
    KeshE2E::GameRun played = KeshE2E::playTheData(dir, level, play);
    EXPECT_EQ(played.picture.width, 1024u);
    if (run) {
        for (auto& [frame, picture] : played.shots) run->shots[frame - into] = std::move(picture);
        run->result = played.result;
    }
    return KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

// The saved profile has the episode's shift won with its first star and
// the next day open.
void expectDayWon(const std::string& saved, int episode, int shift, const std::string& level) {
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    EXPECT_GE(KeshSaved::dayRecord(profile, episode, shift).stars, 1) << level << " won with its first star\n" << saved;
    EXPECT_GT(KeshSaved::furthestOpen(profile), episode * 100 + shift) << "the next day open";
}

// Whether the profile's record of the episode's day has its challenge
// met ("hcc").
bool storyChallengeMet(const std::string& saved, int episode, int shift) {
    return KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), episode, shift).challengeDone;
}

// The clicks of an episode-3 shift's steps.
std::string stepClicks(const Shift& s) {
    std::string input;
    for (const Step& step : s.steps) {
        const int f = kIntoTheShift + step.frame;
        if (step.from != kNowhere) input += click(f - 2, kPlaceX[step.from], kPlaceY[step.from]);
        input += click(f, kPlaceX[step.place], kPlaceY[step.place]);
    }
    return input;
}

// The money in the profile's wallet; -1 without it. No shop comes in the
// department's episodes nor after them: its days earn none.
int wallet(const std::string& saved) { return KeshSaved::money(KeshSaved::savedPlayers(saved).current()); }

class PhysioShift : public testing::TestWithParam<Shift> {};

// Each of these days has its challenge met too ("hcc" in its record).
TEST_P(PhysioShift, IsWonAndRecorded) {
    const Shift& s = GetParam();
    KeshTest::TempDir dir;
    const std::string saved = playDay(dir, 3, s.shift, s.level, stepClicks(s), s.frames);
    expectDayWon(saved, 3, s.shift, s.level);
    EXPECT_TRUE(storyChallengeMet(saved, 3, s.shift)) << saved;
    EXPECT_EQ(wallet(saved), wallet(KeshE2E::episodeProfileAt(3, s.shift))) << "no money earned";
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

// The map's page that fills the window, by its episode ("" when none
// does): each page of the carousel (scroll) is the first node of its item,
// named by its episode.
const char* const kMapPage =
    "(function() local scroll = node('scroll') local items = scroll and scroll.itemParent "
    "local item = items and items:firstChild() "
    "local window = { 0, 0, 1024, Kesh.getUnitHeight() } "
    "while item do local page = item:firstChild() local r = page and rectOf(page) "
    "if r and seenUp(page) and rectInside(window, r) then return page:getName() end "
    "item = item:getSibling() end return '' end)()";

// Plays the episode's first day from the saved profile at its start,
// keeping the pictures of the frames (counted from the title's start) and
// the scene shown in them, with its dialogs, as "shown", the map's page
// shown, its room, and whether the episode's opening line (the game's text
// of that id) shows.
KeshE2E::GameRun playTheFirstDay(int episode, const std::vector<int>& shots, const std::string& line) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(episode, 1));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = kIntoTheDay;
    play.frames = *std::max_element(shots.begin(), shots.end()) + 10;
    play.shots = shots;
    KeshE2E::observe(dir, play,
                     {.frames = shots,
                      .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                 {"page", kMapPage},
                                 {"room", "roomName()"},
                                 {"line", KeshE2E::textShown(line)}}});
    return KeshE2E::playTheData(dir, "physio" + std::to_string(episode), play);
}

// Episode 3's first day from the saved profile at its start: the shift
// starts at once with a line over the department telling what it asks of
// the player, gone four seconds later.
TEST(PhysioEpisodeThree, ItsFirstDayOpensWithALineOverTheDepartment) {
    const int opened = kIntoTheShift + 30, later = kIntoTheShift + 70;
    const KeshE2E::GameRun run = playTheFirstDay(3, {opened, later}, "PHYSIO_OPENING_LINE");
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const int frame : {opened, later}) {
        ASSERT_EQ(run.shots.at(frame).width, 1024u);
        EXPECT_EQ(seen.text(frame, "shown") + " in " + seen.text(frame, "room"), "game: in physio")
            << "the shift in the department, frame " << frame;
    }
    EXPECT_EQ(seen.text(opened, "line"), "true") << "the opening's line";
    EXPECT_EQ(seen.text(later, "line"), "false") << "the line gone as the shift runs on";
}

// Episode 4 in the department: its own map page, and its first day played
// in the department from the saved profile at its start: the day opens
// with its story there, a line over the room for three seconds, then the
// shift runs.
TEST(PhysioEpisodeFour, ItsFirstDayOpensInTheDepartmentFromItsOwnPage) {
    const int story = kIntoTheShift + 30, shift = kIntoTheShift + kOpeningStory + 40;
    const KeshE2E::GameRun run = playTheFirstDay(4, {250, story, shift}, "PHYSIO2_OPENING_LINE");
    ASSERT_EQ(run.shots.at(250).width, 1024u);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(250, "shown"), "map:") << "on the map";
    EXPECT_EQ(seen.text(250, "page"), "4") << "episode 4's own page";
    EXPECT_EQ(seen.text(story, "shown") + " in " + seen.text(story, "room"), "game: in physio2")
        << "the story in the department";
    EXPECT_EQ(seen.text(story, "line"), "true") << "the opening's line";
    EXPECT_EQ(seen.text(shift, "line"), "false") << "the line gone as the shift runs";
    EXPECT_EQ(seen.text(shift, "shown") + " in " + seen.text(shift, "room"), "game: in physio2")
        << "off the map, in the shift in the department";
}

// --- Episode 4 ---------------------------------------------------------------------------------
// Episode 4's story days in the department, each played from the saved
// profile at the episode's start moved on to that day, as a player who
// reads the screen plays them: her plan is made from the day's patients as
// they come in (as the game schedules the day: scheduledPatients),
// each patient seen to as soon as she sits and her station is free, the
// heroine called once the patient has reached it and the heroine is done
// with her last step; an ankle's ice pack and bandage fetched as she is
// sent to the table and handed over there; a hip's swing (the dot dragged
// to the right over the table) and an elbow's curl (the dot drawn along the
// U over the weights) acted out once the heroine is there; the desk clicked
// when two patients wait there, and at the day's end.

// The gestures' centres on the screen (the stations' gesturePos at half
// size), and the dialog's arrow (144 pixels to either side) and circle
// (157 pixels round).
constexpr int kSwingX = 410, kSwingY = 280, kCurlX = 820, kCurlY = 300, kArrow = 144, kRound = 157;

std::string mouse(int f, const std::string& event, int x, int y) {
    return "frame " + std::to_string(f) + " " + event + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The dot dragged from the arrow's left end to its right one, frames f to f + 5.
std::string swing(int f) {
    std::string lines =
        mouse(f, "mousemove", kSwingX - kArrow, kSwingY) + mouse(f, "lbuttondown", kSwingX - kArrow, kSwingY);
    for (int i = 1; i <= 4; ++i) lines += mouse(f + i, "mousemove", kSwingX - kArrow + i * 2 * kArrow / 4, kSwingY);
    return lines + mouse(f + 5, "lbuttonup", kSwingX + kArrow, kSwingY);
}

// The dot drawn down the U's left arm, round its bottom and up its right
// arm, frames f to f + 11.
std::string curl(int f) {
    std::vector<std::pair<int, int>> points = {{-kRound, -kArrow}, {-kRound, -kArrow / 2}, {-kRound, 0}};
    for (int degrees = -60; degrees <= 90; degrees += 30) {
        const double a = degrees * 3.14159265358979 / 180;
        points.push_back({int(std::lround(kRound * std::sin(a))), int(std::lround(kRound * std::cos(a)))});
    }
    points.push_back({kRound, -kArrow / 2});
    points.push_back({kRound, -kArrow});
    std::string lines = mouse(f, "mousemove", kCurlX + points[0].first, kCurlY + points[0].second) +
                        mouse(f, "lbuttondown", kCurlX + points[0].first, kCurlY + points[0].second);
    for (size_t i = 1; i < points.size(); ++i)
        lines += mouse(f + int(i), "mousemove", kCurlX + points[i].first, kCurlY + points[i].second);
    const auto& last = points.back();
    return lines + mouse(f + int(points.size()), "lbuttonup", kCurlX + last.first, kCurlY + last.second);
}

// A stage of a patient's visit: the station, the heroine's work there and
// the patient's rest after it (frames), and what the player does there
// besides calling the heroine.
enum Extra { kNothing, kProducts, kSwing, kCurl };
struct Stage {
    Place station;
    int work, rest;
    Extra extra;
};
std::vector<Stage> stagesOf(const std::string& kind) {
    const Stage table{kTable, 15, 10, kNothing}, treadmill{kTreadmill, 15, 15, kNothing},
        weights{kWeights, 15, 10, kNothing};
    if (kind == "back") return {table};
    if (kind == "knee") return {treadmill};
    if (kind == "shoulder") return {weights};
    if (kind == "ankle") return {{kTable, 5, 0, kProducts}, treadmill};
    if (kind == "athlete") return {treadmill, weights};
    if (kind == "hip") return {{kTable, 3, 10, kSwing}, treadmill};
    if (kind == "elbow") return {{kWeights, 3, 10, kCurl}};
    ADD_FAILURE() << "no patient kind " << kind;
    return {};
}

// The episode's day's patients: the frame each comes in at the door (as
// the game schedules the day) and her kind.
std::vector<std::pair<int, std::string>> patientsOf(int episode, int shift) {
    std::vector<std::pair<int, std::string>> patients;
    for (const auto& [ms, kind] : KeshE2E::scheduledPatients(episode, shift)) patients.push_back({ms / 100, kind});
    return patients;
}

// The input of the plan, from the shift's first frame on, and the frame by
// which the day's result has shown.
struct DayPlan {
    std::string input;
    int end = 0;
};

// The desk is clicked once `atTheDesk` patients wait there (the heroine
// free), before the next patient is seen to.
DayPlan planOf(int episode, int shift, size_t atTheDesk = 2) {
    // Frames: from the door to her chair; from a chair or a station to the
    // next station; the heroine's walk to a station, then to the desk, and
    // each checkout there; a patient's walk from her last station to the desk.
    constexpr int kToChair = 24, kToStation = 18, kHeroineWalk = 12, kToDesk = 14, kCheckout = 6, kPatientToDesk = 22;
    const auto patients = patientsOf(episode, shift);
    EXPECT_GE(patients.size(), 8u) << "episode " << episode << ", shift " << shift;
    struct Visit {
        int chair = 0, stage = 0, ready = 0;
        Place at = kNowhere;
    };
    std::vector<Visit> visits(patients.size());
    int chairFree[3] = {0, 0, 0}, stationFree[kNowhere] = {};
    for (size_t p = 0; p < patients.size(); ++p) visits[p].ready = patients[p].first + kToChair;
    // She takes the first chair free as she reaches the waiting room.
    constexpr int kToWaitingRoom = 20;
    size_t seated = 0;
    auto seatUntil = [&](int f) {
        for (; seated < patients.size() && patients[seated].first + kToWaitingRoom <= f; ++seated) {
            int chair = 0;
            while (chair < 2 && chairFree[chair] > patients[seated].first + kToWaitingRoom) ++chair;
            chairFree[chair] = 1 << 20;
            visits[seated].chair = chair;
            visits[seated].at = Place(kChair1 + chair);
        }
    };
    std::set<int> busy;
    DayPlan plan;
    // A frame of its own for each click (and the one before it for a
    // patient's send), none within a gesture.
    auto claim = [&busy](int f, int before, int after) {
        while ([&] {
            for (int g = f - before; g <= f + after; ++g)
                if (busy.count(g)) return true;
            return false;
        }())
            ++f;
        for (int g = f - before; g <= f + after; ++g) busy.insert(g);
        return f;
    };
    auto clickOn = [&plan](int f, Place place) {
        plan.input += click(kIntoTheShift + f, kPlaceX[place], kPlaceY[place]);
    };
    int heroineFree = 0;
    std::vector<int> atDesk;
    int lastAtDesk = 0;
    auto checkOut = [&](int f) {
        const int at = claim(std::max(f, heroineFree), 0, 0);
        clickOn(at, kDesk);
        const int waiting = int(std::count_if(atDesk.begin(), atDesk.end(), [at](int t) { return t <= at; }));
        atDesk.erase(std::remove_if(atDesk.begin(), atDesk.end(), [at](int t) { return t <= at; }), atDesk.end());
        heroineFree = at + kToDesk + kCheckout * waiting;
        return at;
    };
    for (;;) {
        // The patient to see to next: the one who can be seen to first.
        size_t next = visits.size();
        int start = 1 << 20;
        for (size_t p = 0; p < visits.size(); ++p) {
            const std::vector<Stage> stages = stagesOf(patients[p].second);
            if (visits[p].stage >= int(stages.size())) continue;
            const int t = std::max(visits[p].ready, stationFree[stages[visits[p].stage].station]);
            if (t < start) start = t, next = p;
        }
        if (next == visits.size()) break;
        // The patients waiting at the desk are checked out first.
        std::vector<int> ready;
        for (int t : atDesk)
            if (t <= start) ready.push_back(t);
        if (ready.size() >= atTheDesk) checkOut(*std::max_element(ready.begin(), ready.end()));

        seatUntil(start);
        Visit& v = visits[next];
        const Stage stage = stagesOf(patients[next].second)[v.stage];
        const int send = claim(start, 2, 0);
        plan.input += click(kIntoTheShift + send - 2, kPlaceX[v.at], kPlaceY[v.at]);
        clickOn(send, stage.station);
        if (v.stage == 0) chairFree[v.chair] = send + 2;
        else stationFree[v.at] = send + 4;
        if (stage.extra == kProducts) {
            clickOn(claim(send + 2, 0, 0), kIce);
            clickOn(claim(send + 4, 0, 0), kBandages);
        }
        const int call = claim(std::max(send + kToStation, heroineFree), 0, 0);
        clickOn(call, stage.station);
        int done = call + kHeroineWalk + stage.work;
        if (stage.extra == kProducts) {
            clickOn(claim(call + 6, 0, 0), stage.station);
            done += 6;
        } else if (stage.extra != kNothing) {
            const int drag = claim(call + 14, 1, 14);
            plan.input += stage.extra == kSwing ? swing(kIntoTheShift + drag) : curl(kIntoTheShift + drag);
            done = drag + 14 + stage.work;
        }
        heroineFree = done;
        v.ready = done + stage.rest + 2;
        v.at = stage.station;
        ++v.stage;
        if (v.stage == int(stagesOf(patients[next].second).size())) {
            stationFree[stage.station] = v.ready + 4;
            atDesk.push_back(v.ready + kPatientToDesk);
            lastAtDesk = std::max(lastAtDesk, atDesk.back());
        } else {
            stationFree[stage.station] = 1 << 20;
        }
    }
    // The last ones once the last patient is at the desk, and once more
    // for any who came late.
    checkOut(lastAtDesk);
    const int final = checkOut(lastAtDesk + 40);
    // The shift lasts 20 s past the last patient's coming in; the result
    // has shown some 10 s after it closes.
    plan.end = std::max(final + 150, patients.back().first + 200 + 150);
    // The lines in the order of their frames.
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream in(plan.input);
    for (std::string line; std::getline(in, line);) lines.push_back({std::stoi(line.substr(6)), line + "\n"});
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    plan.input.clear();
    for (const auto& line : lines) plan.input += line.second;
    return plan;
}

struct Day {
    int shift;
    std::string level;
};
void PrintTo(const Day& d, std::ostream* os) { *os << d.level << " on day " << d.shift; }

class PhysioEpisodeFourDay : public testing::TestWithParam<Day> {};

// Each day has its story challenge met too ("hcc" in its record), and its
// result shows so: the reward's diamond beside the money is lit. The
// episode's last day goes on to its end at the reception, whose click
// leads to the map with episode 5 open.
TEST_P(PhysioEpisodeFourDay, IsWonAndRecorded) {
    const Day& d = GetParam();
    const DayPlan plan = planOf(4, d.shift);
    KeshTest::TempDir dir;
    if (d.shift != 15) {
        KeshE2E::GameRun run;
        const int result = plan.end - 10;
        const std::string saved = playDay(dir, 4, d.shift, d.level, plan.input, plan.end, {result}, &run);
        expectDayWon(saved, 4, d.shift, d.level);
        EXPECT_TRUE(storyChallengeMet(saved, 4, d.shift)) << saved;
        EXPECT_EQ(wallet(saved), wallet(KeshE2E::episodeProfileAt(4, d.shift))) << "no money earned";
        EXPECT_EQ(KeshE2E::observed(run).text(result, "diamond"), "1") << "the story challenge's reward lit on the result";
        return;
    }
    // The story 5 s after the result, its click a second later, the map.
    const int story = plan.end + 50;
    KeshE2E::GameRun run;
    const std::string saved = playDay(dir, 4, d.shift, d.level, plan.input + click(kIntoTheShift + story + 10, 512, 384),
                                      plan.end, {story}, &run, 120);
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    EXPECT_GE(KeshSaved::dayRecord(profile, 4, d.shift).stars, 1) << d.level << " won\n" << saved;
    EXPECT_TRUE(storyChallengeMet(saved, 4, d.shift)) << saved;
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 501) << saved;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(story, "shown") + " in " + seen.text(story, "room"), "roam: in reception") << "the story";
    EXPECT_EQ(seen.text(plan.end + 180, "shown").rfind("map:", 0), 0u) << "on the map after the story";
}

const Day kEpisodeFourDays[] = {{1, "physio2_1"}, {3, "physio2_2"},  {4, "physio2_3"},  {6, "physio2_4"},
                                {7, "physio2_5"}, {9, "physio2_6"},  {10, "physio2_7"}, {12, "physio2_8"},
                                {13, "physio2_9"}, {15, "physio2_10"}};

INSTANTIATE_TEST_SUITE_P(EpisodeFour, PhysioEpisodeFourDay, testing::ValuesIn(kEpisodeFourDays),
                         [](const testing::TestParamInfo<Day>& info) { return info.param.level; });

}  // namespace PhysioDays

// Episode 3's challenge days from the fifth on, each won as a player who
// reads the screen wins it, as above: the day's icon shows on the
// challenge bar's open drawer as the shift begins, the challenge is done
// (the drawer shows the check mark), and the profile has the day won and
// completed and its diamond (the saved profile's seven, and one more).
namespace PhysioDays {

using KeshTest::Rgb;
using KeshTest::RgbPicture;

// An episode-3 shift played by its steps' clicks (playDay).
std::string playTheShift(const KeshTest::TempDir& dir, const Shift& s, const std::vector<int>& shots = {},
                         KeshE2E::GameRun* run = nullptr) {
    return playDay(dir, 3, s.shift, s.level, stepClicks(s), s.frames, shots, run);
}

void expectWon(const std::string& saved, const Shift& s) { expectDayWon(saved, 3, s.shift, s.level); }

// The data's colours (tools/gen-resource-data.py): the discs of the days'
// icons.
constexpr Rgb kFootprints{40, 110, 200}, kRedHeart{210, 60, 90}, kTrayWithOne{230, 140, 40};

long iconPixels(const RgbPicture& picture, Rgb colour) {
    return KeshTest::findColour(KeshTest::partOf(picture, 575, 25, 60, 60), colour, 12).count;
}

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

// A challenge day lost: the day played and not completed, no diamond more
// than the saved profile's seven.
void expectChallengeLost(const std::string& saved, int shift) { KeshSaved::expectChallengeLost(saved, 3, shift, 7); }

// The day's icon on the open drawer as the shift begins, the drawer open
// with the challenge done (the check mark when it shows), the day won and
// completed and its diamond.
void expectChallengeDayWon(const KeshE2E::GameRun& run, const std::string& saved, const Shift& s, Rgb icon, int done,
                           bool checkMarkShows) {
    const RgbPicture& open = run.shots.at(kOpen);
    ASSERT_EQ(open.width, 1024u);
    EXPECT_TRUE(KeshE2E::drawerOpen(run, kOpen));
    EXPECT_GT(iconPixels(open, icon), 600) << "the day's icon";
    EXPECT_TRUE(KeshE2E::drawerOpen(run, done));
    if (checkMarkShows) {
        EXPECT_EQ(KeshE2E::observed(run).text(done, "challengeIcon"), KeshE2E::kChallengeMet) << "the challenge done";
    }
    expectWon(saved, s);
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    EXPECT_TRUE(KeshSaved::dayRecord(profile, 3, s.shift).challengeDone) << "the day completed\n" << saved;
    EXPECT_EQ(KeshSaved::diamonds(profile), 8) << "its diamond earned\n" << saved;
}

TEST_P(PhysioChallengeDay, IsWonWithItsChallengeDone) {
    const Shift& s = GetParam().shift;
    KeshTest::TempDir dir;
    KeshE2E::GameRun run;
    const int done = GetParam().done;
    const std::string saved = playTheShift(dir, s, {kOpen, done}, &run);
    expectChallengeDayWon(run, saved, s, GetParam().icon, done, GetParam().checkMarkShows);
}

// Day 14 ("NO PATIENT WAITS 20 SECONDS AT THE DESK"): nine patients seen
// to as on episode 4's days (the plan made from the day's patients),
// the desk clicked whenever a patient waits there and the heroine is free;
// won at the shift's end, when the drawer opens with its icon.
TEST(PhysioChallengeDayFourteen, IsWonByCheckingEachPatientOutSoon) {
    constexpr Rgb kClock{230, 140, 30};
    const DayPlan plan = planOf(3, 14, 1);
    const Shift s{14, "physio_c5", plan.end, {}};
    KeshTest::TempDir dir;
    KeshE2E::GameRun run;
    // The shift closes once its last patient has gone, some 57 s in.
    const int done = 578;
    const std::string saved = playDay(dir, 3, s.shift, s.level, plan.input, s.frames, {kOpen, done}, &run);
    expectChallengeDayWon(run, saved, s, kClock, done, false);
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
// drawer shows the challenge lost, and the shift, which ends three seconds
// later, leaves the day not completed, with no diamond.
TEST(PhysioChallengeDayLost, TwoPacksOnTheTrayLoseDayEleven) {
    const Shift s{11, "physio_c4", 110, {{36, kChair1, kTable}, {38, kNowhere, kIce}, {40, kNowhere, kBandages}}};
    KeshTest::TempDir dir;
    KeshE2E::GameRun run;
    const std::string saved = playTheShift(dir, s, {50}, &run);
    ASSERT_EQ(run.shots.at(50).width, 1024u);
    EXPECT_TRUE(KeshE2E::drawerOpen(run, 50));
    EXPECT_EQ(KeshE2E::observed(run).text(50, "challengeIcon"), KeshE2E::kChallengeLost) << "the challenge lost";
    expectChallengeLost(saved, s.shift);
}

// Day 2 lost on its challenge though its star is reached: the first three
// patients' steps begun as each reaches her station, the last three's only
// three seconds later: 32 points against the star's 20, but three quick
// hearts of the six asked. The day is not completed, and the result, in
// place of its title "CHALLENGE", names the challenge missed ("CHALLENGE MISSED:
// EARN 6 QUICK HEARTS", a line across the window's width).
TEST(PhysioChallengeDayLost, DayTwoWithItsStarButTooFewQuickHeartsNamesTheChallenge) {
    const Shift s{2, "physio_c1", 460,
                  {{38, kChair1, kTreadmill}, {50, kNowhere, kTreadmill}, {68, kChair1, kWeights}, {80, kNowhere, kWeights},
                   {98, kChair1, kTable}, {110, kNowhere, kTable}, {128, kChair1, kWeights}, {158, kNowhere, kWeights},
                   {158, kChair1, kTreadmill}, {188, kNowhere, kTreadmill}, {188, kChair1, kTable},
                   {218, kNowhere, kTable}, {240, kNowhere, kDesk}, {280, kNowhere, kDesk}}};
    KeshTest::TempDir dir;
    KeshE2E::GameRun run;
    const std::string saved = playTheShift(dir, s, {440}, &run);
    const RgbPicture& result = run.shots.at(440);
    ASSERT_EQ(result.width, 1024u);
    expectChallengeLost(saved, s.shift);
    EXPECT_GE(KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), 3, 2).best, 20)
        << "the star's score reached\n" << saved;
    const std::string texts = KeshE2E::observed(run).text(440, "texts");
    EXPECT_NE(texts.find("CHALLENGE MISSED: EARN 6 QUICK HEARTS"), std::string::npos)
        << "the challenge missed named on the result: " << texts;
}

INSTANTIATE_TEST_SUITE_P(EpisodeThree, PhysioChallengeDay, testing::ValuesIn(kChallengeDays),
                         [](const testing::TestParamInfo<ChallengeDay>& info) { return info.param.shift.level; });

}  // namespace PhysioDays

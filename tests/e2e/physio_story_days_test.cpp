// Episode 3's busier story days in the physiotherapy department (days 6,
// 7, 9, 10, 12, 13 and 15), each played on the project's data as it is
// through --input in frames of 100 ms, from the saved profile of a player
// who has won every day of the episode before it (e2e/saved_profiles.h,
// moved on to that day): the title's PLAY, Return for
// the day's level start and Return into the shift, which she plays by her
// habit and wins; Return then continues its result. Each day is a run and
// a test of its own. The last one then plays the episode's end at the
// reception, whose click leads to the map with episode 4 open.
//
// Her habit, patient by patient in the order they come in (as the game
// schedules the day, as she sees them at the door): once a patient has
// sat down (about three seconds after she came in, in the first free
// chair), she sends her to the station her balloon shows as soon as it is
// free, and calls the heroine there at once; an ankle's ice pack and
// bandage are fetched from the dispensers first and handed over at the
// table once the heroine stands by her; a stiff neck is led up and then
// down (the dot dragged along the gesture's arrows over the table). A
// patient with a step left is sent on from her station once its
// treatment is over. The heroine is sent behind the desk once two
// patients wait there, and at the end. She reckons the heroine's walks
// and work with a second to spare, as a player who watches her would.
// The same play meets the story challenges of days 6 (each patient
// treated in time), 7 (every chair taken once), 9 (nothing wasted, the
// tray empty at the end), 10 (no stiff neck out of hearts), 12 (no patient
// left waiting at the desk), 13 (the first star by the day's middle) and
// 15 (few metres walked), which the profile records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/saved_state.h"

namespace PhysioStoryDays {

// Where they stand on the screen (the department's canvas of 2048 x 1536
// shown at half size).
using Point = std::pair<int, int>;
const std::map<std::string, Point> kPlaces = {
    {"chair1", {130, 580}}, {"chair2", {220, 580}},  {"chair3", {310, 580}},   {"table", {410, 300}},
    {"treadmill", {640, 290}}, {"weights", {900, 350}}, {"ice", {808, 182}}, {"bandages", {918, 182}},
    {"desk", {840, 560}}};
// Where the heroine works at each (canvas units), for her walks between them.
const std::map<std::string, Point> kWorkPlaces = {
    {"table", {1000, 680}}, {"treadmill", {1480, 660}}, {"weights", {1960, 800}}, {"desk", {1640, 1130}}};
// The gesture's centre over the table, and how far its arrows' ends lie.
constexpr int kGestureX = 410, kGestureY = 210, kArrowEnd = 144;

// A kind's steps, the station of each, and (in frames) the heroine's work
// there and the patient's treatment after it.
const std::map<std::string, std::vector<std::string>> kSteps = {
    {"back", {"stretch"}},          {"knee", {"walk"}},
    {"shoulder", {"lift"}},         {"ankle", {"strap", "walk"}},
    {"athlete", {"walk", "lift"}},  {"neck", {"neck"}}};
struct StepTimes {
    std::string station;
    int work, treatment;
};
const std::map<std::string, StepTimes> kStepTimes = {{"stretch", {"table", 15, 10}}, {"strap", {"table", 5, 0}},
                                                     {"neck", {"table", 3, 10}},       {"walk", {"treadmill", 15, 15}},
                                                     {"lift", {"weights", 15, 10}}};
// A patient's way from the door to her chair, and from a chair to a
// station; the heroine walks 70 canvas units a frame; the second she
// keeps to spare after each work.
constexpr int kToTheChair = 28, kToTheStation = 12, kSpare = 10;

int walkFrames(Point a, Point b) {
    return int(std::ceil(std::hypot(a.first - b.first, a.second - b.second) / 70.0));
}

// The episode's day's patients as the game schedules the day: the frame
// (from the shift's start) each comes in, and her kind.
std::vector<std::pair<int, std::string>> patientsOf(int episode, int shift) {
    std::vector<std::pair<int, std::string>> patients;
    for (const auto& [ms, kind] : KeshE2E::scheduledPatients(episode, shift)) patients.emplace_back(ms / 100, kind);
    return patients;
}

// A click the habit plans: a place, a send (a click on `from`, then one on
// `place` in the next frame) or the neck's two drags ("drag").
struct Click {
    int frame;
    std::string from, place;
};

// The habit's clicks for the day, in frames from the shift's start.
std::vector<Click> habit(const std::vector<std::pair<int, std::string>>& patients) {
    struct Job {
        int ready, patient;
        size_t step;
        std::string from;  // empty: her chair
    };
    std::vector<Click> planned;
    std::vector<Job> pending;
    for (size_t i = 0; i < patients.size(); ++i) pending.push_back({patients[i].first + kToTheChair, int(i), 0, ""});
    constexpr int kHeld = 1 << 28;
    int chairFree[3] = {0, 0, 0};
    std::map<std::string, int> stationFree = {{"table", 0}, {"treadmill", 0}, {"weights", 0}};
    int heroFree = 0, last = 0;
    Point hero{1100, 900};
    std::vector<int> toTheDesk;
    while (!pending.empty()) {
        auto next = std::min_element(pending.begin(), pending.end(),
                                     [](const Job& a, const Job& b) { return a.ready < b.ready; });
        Job job = *next;
        pending.erase(next);
        const std::string& kind = patients[size_t(job.patient)].second;
        const std::string step = kSteps.at(kind)[job.step];
        const StepTimes& times = kStepTimes.at(step);
        const std::string& station = times.station;
        // A station still held by a patient waiting to be sent on.
        if (stationFree[station] >= kHeld) {
            ++job.ready;
            pending.push_back(job);
            continue;
        }
        std::string from = job.from;
        int ready = job.ready;
        if (from.empty()) {
            int chair = 0;
            while (chair < 2 && chairFree[chair] > ready) ++chair;
            from = "chair" + std::to_string(chair + 1);
            ready += 2 * chair;
        }
        const int send = std::max({ready, stationFree[station], last + 3});
        planned.push_back({send - 1, from, station});
        if (from.rfind("chair", 0) == 0)
            chairFree[from.back() - '1'] = send;
        else
            stationFree[from] = send + 3;
        int call = send + 2;
        if (step == "strap") {
            planned.push_back({send + 2, "", "ice"});
            planned.push_back({send + 4, "", "bandages"});
            call = send + 10;
        }
        planned.push_back({call, "", station});
        int start = std::max(std::max(heroFree, call) + walkFrames(hero, kWorkPlaces.at(station)), send + kToTheStation);
        int work = times.work;
        if (step == "strap") {
            planned.push_back({start + 2, "", station});
            start += 2;
        }
        if (step == "neck") {
            planned.push_back({start + 2, "", "drag"});
            work += 12;
        }
        heroFree = start + work + kSpare;
        hero = kWorkPlaces.at(station);
        const int treated = heroFree + times.treatment;
        last = std::max(call, last);
        if (job.step + 1 < kSteps.at(kind).size()) {
            stationFree[station] = kHeld;
            pending.push_back({treated + 2, job.patient, job.step + 1, station});
        } else {
            stationFree[station] = treated + 3;
            toTheDesk.push_back(treated + 15);
        }
        const int atTheDesk = heroFree + walkFrames(hero, kWorkPlaces.at("desk"));
        const long waiting = std::count_if(toTheDesk.begin(), toTheDesk.end(), [&](int t) { return t <= atTheDesk; });
        if (waiting >= 2 || (pending.empty() && !toTheDesk.empty())) {
            const int desk = std::max(last + 3, heroFree - 10);
            planned.push_back({desk, "", "desk"});
            last = desk;
            heroFree = std::max(heroFree, desk) + walkFrames(hero, kWorkPlaces.at("desk"));
            hero = kWorkPlaces.at("desk");
            if (pending.empty()) heroFree = std::max(heroFree, *std::max_element(toTheDesk.begin(), toTheDesk.end()));
            heroFree += 6 * int(toTheDesk.size());
            toTheDesk.erase(std::remove_if(toTheDesk.begin(), toTheDesk.end(), [&](int t) { return t <= heroFree; }),
                            toTheDesk.end());
        }
    }
    int end = 0;
    for (const Click& c : planned) end = std::max(end, c.frame);
    planned.push_back({end + 30, "", "desk"});
    planned.push_back({end + 60, "", "desk"});
    // One click a frame, a send's two in consecutive frames, the drags'
    // nine frames to themselves.
    std::stable_sort(planned.begin(), planned.end(), [](const Click& a, const Click& b) { return a.frame < b.frame; });
    int at = -1;
    for (Click& c : planned) {
        c.frame = std::max(c.frame, at + 1);
        at = c.frame + (c.from.empty() ? (c.place == "drag" ? 9 : 0) : 1);
    }
    return planned;
}

std::string event(int frame, const std::string& what, int x, int y) {
    return "frame " + std::to_string(frame) + " " + what + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string click(int frame, const std::string& place) {
    const Point p = kPlaces.at(place);
    return event(frame, "click", p.first, p.second);
}

// The neck led up (the dot at the arrow's foot dragged up past four
// fifths of it), then down.
std::string drags(int f) {
    const int x = kGestureX, y = kGestureY;
    return event(f, "mousemove", x, y + kArrowEnd) + event(f, "lbuttondown", x, y + kArrowEnd) +
           event(f + 1, "mousemove", x, y + 40) + event(f + 2, "mousemove", x, y - 110) +
           event(f + 3, "lbuttonup", x, y - 110) + event(f + 5, "mousemove", x, y - kArrowEnd) +
           event(f + 5, "lbuttondown", x, y - kArrowEnd) + event(f + 6, "mousemove", x, y - 40) +
           event(f + 7, "mousemove", x, y + 110) + event(f + 8, "lbuttonup", x, y + 110);
}

// The shift's first frame comes about 2 s after the second Return.
constexpr int kIntoTheShift = 290;

struct Day {
    int shift;
    std::string level;
    // Whether the day's story challenge is met (a day without one: false).
    bool challengeMet;
};
void PrintTo(const Day& d, std::ostream* os) { *os << d.level << " on day " << d.shift; }

class PhysioStoryDay : public testing::TestWithParam<Day> {};

TEST_P(PhysioStoryDay, IsWonByTheHabitAndOpensTheNextDay) {
    const Day& d = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedPlayers(dir, KeshE2E::episodeProfileAt(3, d.shift));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";
    int end = 0;
    for (const Click& c : habit(patientsOf(3, d.shift))) {
        const int f = kIntoTheShift + c.frame;
        if (c.place == "drag")
            play.input += drags(f);
        else if (!c.from.empty())
            play.input += click(f, c.from) + click(f + 1, c.place);
        else
            play.input += click(f, c.place);
        end = std::max(end, f);
    }
    // The result shown by then, and continued.
    const int result = end + 90;
    play.input += "frame " + std::to_string(result) + " key return\n";
    const bool last = d.shift == 15;
    // The episode's end at the reception, then a click on it.
    const int story = result + 50;
    if (last) play.input += "frame " + std::to_string(story + 10) + " click 512 384\n";
    play.frames = result + (last ? 120 : 60);
    // A day is about a thousand frames, among the suite's longer runs.
    play.hangGuardSeconds = 2 * KeshE2E::kHangGuardSeconds;
    if (last)
        KeshE2E::observe(dir, play,
                         {.frames = {story, play.frames},
                          .values = {{"shown", "scene() .. ':' .. dialogs()"}, {"room", "roomName()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, d.level, play);
    ASSERT_EQ(run.picture.width, 1024u);

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    const KeshSaved::DayRecord record = KeshSaved::dayRecord(profile, 3, d.shift);
    EXPECT_GE(record.stars, 1) << d.level << " won with its first star\n" << saved;
    EXPECT_EQ(record.challengeDone, d.challengeMet) << saved;
    if (!last) {
        EXPECT_EQ(KeshSaved::furthestOpen(profile), 300 + d.shift + (d.shift % 3 == 1 ? 2 : 1)) << "the next day open";
        return;
    }
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 401) << saved;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(story, "shown") + " in " + seen.text(story, "room"), "roam: in reception") << "the story";
    EXPECT_EQ(seen.text(play.frames, "shown").rfind("map:", 0), 0u) << "on the map after the story";
}

INSTANTIATE_TEST_SUITE_P(EpisodeThree, PhysioStoryDay,
                         testing::Values(Day{6, "physio_4", true}, Day{7, "physio_5", true},
                                         Day{9, "physio_6", true}, Day{10, "physio_7", true},
                                         Day{12, "physio_8", true}, Day{13, "physio_9", true},
                                         Day{15, "physio_10", true}),
                         [](const testing::TestParamInfo<Day>& info) { return info.param.level; });

}  // namespace PhysioStoryDays

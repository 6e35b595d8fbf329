// Episode 1 played day after day from a fresh profile, on the project's
// data as it is through --input in frames of 100 ms: the intro's click and
// Return for the first day's level start, then each day's shift with the
// same habit of a player who keeps the room moving, its result continued,
// and the dialogs between the days (what the next day brings, the map's
// news of a challenge day) answered by mouse, the next day picked on the
// map where its level start does not open by itself, and Return for it.
//
// The habit, every three seconds of a shift: each chair's patient is sent
// to the couch and, when the couch does not take her (it takes only a
// patient whose step it treats, or none while it is busy), to the x-ray;
// then the heroine is sent to the x-ray and the couch, where she works on
// whoever waits there (or walks over, when nobody does), and behind the
// checkout desk, where she checks out the treated patients waiting there.
// The game plays a fixed step with the same random draws every run, so
// each day ends on the same frame.
//
// The run ends on the map after the last day played, and the profile keeps
// every day's record (its score above the day's first star), the money
// its stars earned and the next day open.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace EpisodeRun {

// Where they stand on the screen: the three chairs of the waiting room,
// the couch, the x-ray and the checkout desk.
constexpr int kChairY = 580, kChairsX[] = {130, 220, 310}, kCouchX = 410, kCouchY = 300, kXrayX = 650, kXrayY = 290,
              kDeskX = 840, kDeskY = 560;

// A click of the input file, in frame f.
std::string click(int f, int x, int y) {
    return "frame " + std::to_string(f) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}
std::string returnKey(int f) { return "frame " + std::to_string(f) + " key return\n"; }

// One round of the habit, a click a frame from frame f.
std::string roundOfTheHabit(int f) {
    std::vector<std::pair<int, int>> clicks;
    for (int x : kChairsX) clicks.insert(clicks.end(), {{x, kChairY}, {kCouchX, kCouchY}, {x, kChairY}, {kXrayX, kXrayY}});
    clicks.insert(clicks.end(), {{kXrayX, kXrayY}, {kCouchX, kCouchY}, {kDeskX, kDeskY}});
    std::string lines;
    for (const auto& [x, y] : clicks) lines += click(f++, x, y);
    return lines;
}

// A click (or Return, at x < 0) some frames after the day's result shows.
struct After {
    int frame, x = -1, y = -1;
};

// A day of the episode: its number, its first star's score, the frames
// from the Return that starts it to its result, and what follows its
// result up to the Return that starts the next day.
struct Day {
    int number, firstStar, frames;
    std::vector<After> after;
};

// The map's days (its first row; a challenge day is a diamond between the
// story days' discs).
constexpr int kMapRowY = 280, kChallengeDayOneX = 512;

const Day kEpisodeOne[] = {
    // What the second day brings (its OK); day 2's level start opens by
    // itself.
    {1, 10, 505, {{0}, {40, 512, 590}, {100}}},
    // The map tells of the challenge days: the first one picked.
    {2, 15, 530, {{0}, {60, kChallengeDayOneX, kMapRowY}, {80}}},
    // Its result continued, back to the map.
    {3, 15, 420, {{0}}},
};

// The frame of the Return into the first day's shift, from a fresh start:
// the intro's click, then Return for the level start.
constexpr int kFirstDay = 95;
const std::string kToTheFirstDay = "frame 55 click 512 384\nframe 90 key return\n";

// The number in a saved record's entry, e.g. "hhs" of episode 1's day 2:
// the records are nested tables [episode] = { [day] = { ... } }.
int dayRecord(const std::string& saved, int day, const std::string& key) {
    const size_t sh = saved.find("[\"sh\"]");
    if (sh == std::string::npos) return -1000;
    const std::regex entry("\\[" + std::to_string(day) + "\\] = \\{[^}]*\\[\"" + key + "\"\\] = (-?\\d+)");
    std::smatch m;
    // The first episode's table comes first.
    const std::string records = saved.substr(sh);
    return std::regex_search(records, m, entry) ? std::stoi(m[1]) : -1000;
}

TEST(EpisodeRunEndToEnd, AFreshProfilePlaysTheDaysInOrderAndKeepsEachRecord) {
    std::string input = kToTheFirstDay;
    int start = kFirstDay;
    for (const Day& day : kEpisodeOne) {
        input += returnKey(start);
        for (int f = start + 45; f < start + day.frames - 40; f += 30) input += roundOfTheHabit(f);
        const int result = start + day.frames;
        for (const After& a : day.after) input += a.x < 0 ? returnKey(result + a.frame) : click(result + a.frame, a.x, a.y);
        start = result + day.after.back().frame;
    }
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = start + 60;
    play.input = input;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "episode", play);
    ASSERT_EQ(run.picture.width, 1024u);
    EXPECT_TRUE(KeshTest::near(run.picture.pixel(100, 150), KeshE2E::kMeadow)) << "on the map";

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    for (const Day& day : kEpisodeOne) {
        SCOPED_TRACE("day " + std::to_string(day.number));
        EXPECT_GT(dayRecord(saved, day.number, "hhs"), day.firstStar) << saved;
    }
    const int next = std::size(kEpisodeOne) + 1;
    EXPECT_NE(saved.find("[\"_unlockedShift\"] = " + std::to_string(next)), std::string::npos) << saved;
}

}  // namespace EpisodeRun

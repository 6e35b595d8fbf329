// Episode 1 played day after day from a fresh profile, on the project's
// data as it is through --input in frames of 100 ms, over a few starts of
// the game as a player comes back to it (each start a run of its own, so
// that each stays short): the first from the intro, the later ones from the
// title's PLAY with the next day picked on the map. Each day's shift is
// played with the same habit of a player who keeps the room moving (or,
// in the ward on the visit, with the lamp's points; or by hand, on a day
// whose steps are the cream game and the massage), its result continued,
// the dialogs between the days (what the next day brings) answered by
// mouse, the next day picked on the map where its level start does not
// open by itself (the challenge days), and Return for it.
//
// The habit, every three seconds of a shift: each chair's patient is sent
// to the couch and, when the couch does not take her (it takes only a
// patient whose step it treats, or none while it is busy), to the x-ray;
// then the heroine is sent to the x-ray and the couch, where she works on
// whoever waits there (or walks over, when nobody does), and behind the
// checkout desk, where she checks out the treated patients waiting there.
// On the busier days of the episode's end the habit also fetches a weak
// patient's products and plays her pulse check (see Habit). The game plays
// a fixed step with the same random draws every run, so each day ends on
// the same frame.
//
// Each start ends on the map after its last day (under the next day's
// level start where that opens by itself), and the profile keeps every
// day's record so far and the next day open.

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

// How the habit is played on a day. A weak patient asks on the couch for
// pills, water and pills, then has her pulse checked in a game that opens
// in the middle of the window: with products, each round begins with a
// click on its monitor there and the three products fetched from the
// dispensers. The chairs' patients may be sent on again halfway through the
// round; the heroine may go to the desk only every so many rounds (more
// patients wait there then, and each one checked out in a row adds to the
// pay); and the clicks may come two a frame. Which of these a busier day
// needs depends on its mix of patients.
struct Habit {
    bool products = false;
    int sendsARound = 1, deskEvery = 1, clicksAFrame = 1;
};
constexpr Habit kPlainHabit{}, kHabitWithProducts{true, 1, 2, 1}, kQuickerHand{true, 2, 2, 2};
constexpr int kHabitsRound = 30;
constexpr int kPillsX = 918, kWaterX = 848, kDispenserY = 190, kMonitorX = 512, kMonitorY = 384;

// Round n of the habit, from frame f.
std::string roundOfTheHabit(const Habit& habit, int n, int f) {
    std::vector<std::pair<int, int>> clicks;
    std::string lines;
    auto clickThem = [&](int from) {
        for (size_t i = 0; i < clicks.size(); ++i)
            lines += click(from + int(i) / habit.clicksAFrame, clicks[i].first, clicks[i].second);
        clicks.clear();
    };
    auto sendThemOn = [&] {
        if (habit.products) clicks.push_back({kMonitorX, kMonitorY});
        for (int x : kChairsX)
            clicks.insert(clicks.end(), {{x, kChairY}, {kCouchX, kCouchY}, {x, kChairY}, {kXrayX, kXrayY}});
    };
    if (habit.products)
        clicks.insert(clicks.end(), {{kPillsX, kDispenserY}, {kWaterX, kDispenserY}, {kPillsX, kDispenserY}});
    sendThemOn();
    clicks.insert(clicks.end(), {{kXrayX, kXrayY}, {kCouchX, kCouchY}});
    if (n % habit.deskEvery == habit.deskEvery - 1) clicks.push_back({kDeskX, kDeskY});
    clickThem(f);
    for (int k = 1; k < habit.sendsARound; ++k) {
        sendThemOn();
        clickThem(f + k * kHabitsRound / habit.sendsARound);
    }
    return lines;
}

// A click (or Return, at x < 0) some frames after a day's start or its
// result.
struct After {
    int frame, x = -1, y = -1;
};

// A day of the episode: its number, the frames from the Return that
// starts it to its result (by which it has shown), whether its shift is played by the habit, the
// clicks of its own, and what follows its result up to the Return that
// starts the next day; or, for a day whose steps the habit does not play
// (a minigame, gestures), its own input lines, frames counted from that
// Return.
struct Day {
    int number, frames;
    bool habit;
    std::vector<After> clicks, after;
    std::string (*ownInput)() = nullptr;
    Habit how = kPlainHabit;
};

// Day 2 by hand: the sprain to the x-ray; the rash to the cream trolley,
// the heroine called, Ruth's OK and both patches creamed; the stiff back to
// the couch and massaged; the desk.
constexpr int kTrolleyX = 890, kTrolleyY = 345;
std::string dayTwo() {
    return KeshE2E::clickAt(72, kChairsX[0], kChairY) + KeshE2E::clickAt(74, kXrayX, kXrayY) +
           KeshE2E::inputAt(76, "click", kXrayX, kXrayY) + KeshE2E::clickAt(100, kChairsX[1], kChairY) +
           KeshE2E::clickAt(102, kTrolleyX, kTrolleyY) + KeshE2E::inputAt(105, "click", kTrolleyX, kTrolleyY) +
           KeshE2E::clickAt(132, 551, 346) + KeshE2E::creamBothPatches(136) +
           KeshE2E::clickAt(217, kChairsX[1], kChairY) + KeshE2E::clickAt(219, kCouchX, kCouchY) +
           KeshE2E::inputAt(221, "click", kCouchX, kCouchY) + KeshE2E::massageOnTheCouch(241) +
           KeshE2E::clickAt(300, kDeskX, kDeskY);
}

// A start of the game: the way in to the Return that starts its first day
// (in frame firstDay), and its days.
struct Session {
    std::string wayIn;
    int firstDay;
    std::vector<Day> days;
};

// The map's days (its rows; a challenge day is a diamond between the story
// days' discs). The ward's lamp, which earns 100 points a click.
constexpr int kMapFirstRowY = 280, kChallengeDayOneX = 512, kVisitX = 662, kLampX = 632, kLampY = 308;

const Session kEpisodeOne[] = {
    // A fresh start: the intro's click, then Return for the first day's
    // level start.
    {"frame 55 click 512 384\nframe 90 key return\n",
     95,
     {
         // What the second day brings (its OK); day 2's level start opens
         // by itself.
         {1, 505, true, {}, {{0}, {40, 512, 590}, {100}}},
         // What the third day brings, a challenge day (its OK); the map
         // tells of the challenge days: the first one picked.
         {2, 665, false, {}, {{0}, {150, 512, 592}, {210, kChallengeDayOneX, kMapFirstRowY}, {230}},
          dayTwo},
         // Its result continued, back to the map, where the run ends.
         {3, 420, true, {}, {{0}}},
     }},
    // A later start: the title's PLAY, and on the map the visit to the ward
    // picked. Its room's lamp clicked twice; back on the map, the next
    // day's level start opens by itself.
    {"frame 188 click 512 175\nframe 206 click " + std::to_string(kVisitX) + " " + std::to_string(kMapFirstRowY) + "\n",
     210,
     {
         {4, 120, false, {{45, kLampX, kLampY}, {50, kLampX, kLampY}}, {{0}}},
     }},
};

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

// Frames between a day's result showing and its continue.
constexpr int kResultSlack = 15;

// The input of a start of the game, and the frame where it ends: a few
// seconds after the last day's result was continued.
int sessionInput(const Session& session, std::string& input) {
    input = session.wayIn;
    int start = session.firstDay;
    for (const Day& day : session.days) {
        input += returnKey(start);
        if (day.habit)
            for (int f = start + 45, n = 0; f < start + day.frames - 40; f += kHabitsRound, ++n)
                input += roundOfTheHabit(day.how, n, f);
        for (const After& c : day.clicks) input += click(start + c.frame, c.x, c.y);
        if (day.ownInput)
            input += KeshE2E::withFramesChanged(day.ownInput(), [start](int f) { return start + f; });
        // The result continued a little after it shows, so that a shift
        // that ends a few frames later still ends before it.
        const int result = start + day.frames + kResultSlack;
        for (const After& a : day.after)
            input += a.x < 0 ? returnKey(result + a.frame) : click(result + a.frame, a.x, a.y);
        start = result + day.after.back().frame;
    }
    return start + 60;
}

// The number in a saved profile's field, e.g. "_unlockedShift"; -1000
// when it has none.
int savedNumber(const std::string& saved, const std::string& field) {
    std::smatch m;
    return std::regex_search(saved, m, std::regex("\\[\"" + field + "\"\\] = (-?\\d+)")) ? std::stoi(m[1]) : -1000;
}

// Plays the starts of the game in order, each a run of its own with the
// saved files under dir; after each, the map shows, every day so far has
// its record, and a later day is open.
void playTheStarts(const KeshTest::TempDir& dir, const Session* begin, const Session* end) {
    for (const Session* session = begin; session != end; ++session) {
        const int first = session->days.front().number, played = session->days.back().number;
        SCOPED_TRACE("the start that plays day " + std::to_string(first));
        KeshE2E::Play play;
        play.stepMs = 100;
        play.frames = sessionInput(*session, play.input);
        const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "episode" + std::to_string(first), play);
        ASSERT_EQ(run.picture.width, 1024u);
        const uint32_t meadow = run.picture.pixel(100, 150);
        EXPECT_TRUE(KeshTest::near(meadow, KeshE2E::kMeadow) || KeshTest::near(meadow, KeshE2E::kMeadowUnderOverlay))
            << "back on the map (under the next day's level start): " << std::hex << meadow;

        // Every day so far has its record, and the next one is open.
        const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
        for (int day = 1; day <= played; ++day) EXPECT_GT(dayRecord(saved, day, "hhs"), 0) << "day " << day;
        EXPECT_TRUE(savedNumber(saved, "_unlockedEpisode") > 1 || savedNumber(saved, "_unlockedShift") > played)
            << saved;
    }
}

TEST(EpisodeRunEndToEnd, AFreshProfilePlaysTheDaysInOrderAndKeepsEachRecord) {
    KeshTest::TempDir dir;
    playTheStarts(dir, std::begin(kEpisodeOne), std::end(kEpisodeOne));
}

// The profile of a player who has won days 1 to 9 (each with its first
// star, each presented on the map) and whom the map has shown day 10 open:
// it is selected, and its level start opens by itself. She has 200 coins,
// has been told of the busier days and of the challenge days, has had the
// cream game explained, and owns the trophy for carrying what a patient
// asked for.
std::string reachedDayTen() {
    std::string days;
    for (int day = 1; day < 10; ++day) days += "{ hhs = 30, hssa = 1, ntsf = 1, sua = true }, ";
    return "_unlockedEpisode = 1, _unlockedShift = 10, _episodeId = 1, _shiftId = 10, "
           "neverShowHints = { \"CHALLENGE_MAP_START\" }, hsuas = { \"busierDay\", \"challengeDay\" }, "
           "m = { [\"\"] = 200 }, upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, "
           "sh = { { " +
           days + "{ sua = true } } }";
}

// The teddies of day 14, where they lie on the screen.
constexpr int kTeddiesX[] = {270, 480, 980}, kTeddiesY[] = {270, 620, 470};

// The episode's last days, from that profile, in three starts of the game.
// Each of the busier days is played with the habit's form that its mix of
// patients suits (products wherever a weak patient comes).
const Session kEpisodeOnesEnd[] = {
    // The title's PLAY, and Return for day 10's level start. After each
    // day the map opens the next day's level start by itself: day 11's,
    // then the challenge day 12's (walking tires the heroine).
    {"frame 188 click 512 175\nframe 260 key return\n",
     270,
     {
         {10, 540, true, {}, {{0}, {80}}, nullptr, kHabitWithProducts},
         {11, 620, true, {}, {{0}, {170}}, nullptr, {true, 1, 3, 1}},
         {12, 500, true, {}, {{0}}},
     }},
    // The title's PLAY and day 13 picked on the map. After it, the map
    // presents days 14 and 15 and opens day 13's level start again: it is
    // closed, and the challenge day 14 picked, whose three teddies are
    // found as the shift begins.
    {"frame 188 click 512 175\nframe 196 click 512 580\n",
     200,
     {
         {13, 650, true, {}, {{0}, {310, 812, 70}, {320, 662, 580}, {330}}, nullptr, {true, 2, 3, 2}},
         {14,
          500,
          true,
          {{59, kTeddiesX[0], kTeddiesY[0]}, {65, kTeddiesX[1], kTeddiesY[1]}, {67, kTeddiesX[2], kTeddiesY[2]}},
          {{0}},
          nullptr,
          {false, 1, 2, 1}},
     }},
    // The title's PLAY and day 15 picked on the map, the episode's last.
    // Its result continued, the map turns to episode 2 and opens its first
    // day's level start, the ward's (a click on the dialog's empty top
    // left waits for it).
    {"frame 188 click 512 175\nframe 196 click 812 580\n",
     200,
     {
         {15, 700, true, {}, {{0}, {150, 250, 150}}, nullptr, kQuickerHand},
     }},
};

TEST(EpisodeRunEndToEnd, FromDayTenTheLastDaysAreWonAndOpenEpisodeTwo) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, reachedDayTen(), "hasSeenMinigamesTutorial = { Ointment = true }");
    playTheStarts(dir, std::begin(kEpisodeOnesEnd), std::end(kEpisodeOnesEnd));
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    // The story days won, and the teddies' day with its star.
    for (int day : {10, 11, 13, 14, 15}) EXPECT_GE(dayRecord(saved, day, "hssa"), 1) << "day " << day << " won";
    // Episode 2 open on its first day, which is selected, and its opening
    // presented on the map.
    EXPECT_EQ(savedNumber(saved, "_unlockedEpisode"), 2);
    EXPECT_EQ(savedNumber(saved, "_unlockedShift"), 1);
    EXPECT_EQ(savedNumber(saved, "_episodeId"), 2);
    EXPECT_EQ(savedNumber(saved, "_shiftId"), 1);
    EXPECT_TRUE(std::regex_search(saved, std::regex("\\[2\\] = \\{\\s*\\[1\\] = \\{[^}]*\\[\"sua\"\\] = true")))
        << saved;
}

}  // namespace EpisodeRun

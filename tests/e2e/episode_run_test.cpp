// Episode 1 played day after day from a fresh profile, on the project's
// data as it is through --input in frames of 100 ms, over a few starts of
// the game as a player comes back to it (each start a run and a test of its
// own, which begins from the profile that the start before left): the
// first from the intro, the later ones from the title's PLAY with the next
// day picked on the map. Each day's shift is played with the same habit of
// a player who keeps the room moving (or, in the ward on the visit, with
// its three waiting patients sent to the examination table and checked
// out; or by hand, on a day whose steps are the cream game,
// the massage or medicine, or whose event is to be clicked), its result
// continued, the dialogs between the days (what the next day brings)
// answered by mouse, the next day picked on the map where its level start
// does not open by itself (a challenge day, the day after one, and a
// start's first day), and Return for it.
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
// day's record so far and the next day open. The busier story days and the
// fourth and fifth challenge days (walking tires the heroine; the teddies)
// are won. The episode's last day is celebrated: its trophy pops up over
// the result, a dialog says what episode 2 brings, and the map turns to
// episode 2 (its title from the first frame on), whose first day, the
// ward's, is open and selected.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace EpisodeRun {

// Where they stand on the screen: the three chairs of the waiting room,
// the couch, the x-ray, the checkout desk and the cream trolley.
using namespace KeshE2E::EpisodeOne;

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
// pay); the clicks may come two a frame; and the rounds may come further
// apart than every three seconds (the frames from one to the next). Which
// of these a day needs depends on its mix of patients and its challenge.
struct Habit {
    bool products = false;
    int sendsARound = 1, deskEvery = 1, clicksAFrame = 1, roundFrames = 30;
};
constexpr Habit kPlainHabit{}, kHabitWithProducts{true, 1, 2, 1}, kQuickerHand{true, 2, 2, 2};
// The pulse check's monitor, in the middle of the window.
constexpr int kMonitorX = 512, kMonitorY = 384;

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
        clickThem(f + k * habit.roundFrames / habit.sendsARound);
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
std::string dayTwo() {
    return KeshE2E::clickAt(72, kChairsX[0], kChairY) + KeshE2E::clickAt(74, kXrayX, kXrayY) +
           KeshE2E::inputAt(76, "click", kXrayX, kXrayY) + KeshE2E::clickAt(100, kChairsX[1], kChairY) +
           KeshE2E::clickAt(102, kTrolleyX, kTrolleyY) + KeshE2E::inputAt(105, "click", kTrolleyX, kTrolleyY) +
           KeshE2E::clickAt(132, 551, 346) + KeshE2E::creamBothPatches(136) +
           KeshE2E::clickAt(217, kChairsX[1], kChairY) + KeshE2E::clickAt(219, kCouchX, kCouchY) +
           KeshE2E::inputAt(221, "click", kCouchX, kCouchY) + KeshE2E::massageOnTheCouch(241) +
           KeshE2E::clickAt(300, kDeskX, kDeskY);
}

// A day's shift runs its first frame 30 frames after the Return that
// starts it.
constexpr int kShiftAfterReturn = 30;

// Days 5 and 7 by hand, as the tests of those kinds of days play them: the
// mouse caught, the weak patient's medicine and pulse, the rash creamed;
// the stiff back massaged. On day 7 the last patient (here a second sprain,
// who waits on the first chair) is x-rayed and paid besides.
std::string dayFive() { return KeshE2E::framesLater(dayFivesShift(), kShiftAfterReturn); }
std::string daySeven() {
    return KeshE2E::framesLater(daySevensShift() + chair(270) + xray(272) + xray(274) + desk(320), kShiftAfterReturn);
}

// Day 8 by hand as well (its weak patients would keep the couch from the
// habit, who brings no medicine): the lost glasses found among the first
// patients; then the fall x-rayed among them sent on to the couch and
// treated there, the sprain waiting on the second chair x-rayed, and both
// paid at the desk, which lifts the score clear of the first star's.
std::string dayEight() {
    return KeshE2E::framesLater(dayEightsShift() + xray(250) + couch(252) + couch(254) + chair(290, 1) + xray(292) +
                                    xray(294) + desk(340),
                                kShiftAfterReturn);
}

// A start of the game: the way in to the Return that starts its first day
// (in frame firstDay), and its days.
struct Session {
    std::string wayIn;
    int firstDay;
    std::vector<Day> days;
};

// The ward's waiting patients as its shift begins (Ann and Bo on their
// chairs, Cy on the gurney), its examination table and its checkout desk.
constexpr int kAnnX = 180, kBoX = 260, kWardChairsY = 575, kCyX = 63, kCyY = 660, kTableX = 700, kTableY = 600,
              kWardDeskX = 560, kWardDeskY = 440;
// A later start of the game: the title's PLAY, and on the map the day
// picked.
std::string playAndPick(int day) {
    return "frame 188 click 512 175\n" + click(206, mapDayX(day), mapDayY(day));
}

// The frames from the episode's last result continued to the OK of what
// episode 2 brings.
constexpr int kEpisodeDoneOk = 40;

// The teddies of day 14, where they lie on the screen; the cross that
// closes a level start.
constexpr int kTeddiesX[] = {270, 480, 980}, kTeddiesY[] = {270, 620, 470}, kCrossX = 812, kCrossY = 70;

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
         {2, 665, false, {}, {{0}, {150, 512, 592}, {210, mapDayX(3), mapDayY(3)}, {230}},
          dayTwo},
         // Its result continued, back to the map, where the run ends.
         {3, 420, true, {}, {{0}}},
     }},
    // A later start: the title's PLAY, and on the map the visit to the ward
    // picked. Each of its waiting patients sent to the examination table
    // once the one before has left it, then the desk; back on the map, the
    // next day's level start opens by itself.
    {playAndPick(4),
     210,
     {
         {4,
          500,
          false,
          {{50, kAnnX, kWardChairsY},
           {52, kTableX, kTableY},
           {62, kBoX, kWardChairsY},
           {64, kTableX, kTableY},
           {74, kCyX, kCyY},
           {76, kTableX, kTableY},
           {86, kWardDeskX, kWardDeskY}},
          {{0}}},
     }},
    // The next start: day 5 picked on the map. Day 5 by hand, its mouse
    // caught; back on the map, the second challenge day picked and played by
    // the habit, which never treats one patient twice in a row and so wins
    // it; back on the map, day 7 picked and played by hand. The map opens
    // day 8's level start by itself.
    {playAndPick(5),
     210,
     {
         {5, 480, false, {}, {{0}, {70, mapDayX(6), mapDayY(6)}, {75}}, dayFive},
         {6, 500, true, {}, {{0}, {70, mapDayX(7), mapDayY(7)}, {75}}},
         {7, 500, false, {}, {{0}}, daySeven},
     }},
    // The next: day 8 picked and played by hand, its glasses found; the
    // third challenge day picked and played by the habit, which earns its
    // star on the broken tray (it carries nothing), and so wins it.
    {playAndPick(8),
     210,
     {
         {8, 540, false, {}, {{0}, {70, mapDayX(9), mapDayY(9)}, {75}}, dayEight},
         {9, 500, true, {}, {{0}}},
     }},
    // The next: day 10 picked. Each of the busier days from here on is
    // played by the habit in the form that its mix of patients suits
    // (products wherever a weak patient comes). After day 10, and after
    // day 11, the map opens the next day's level start by itself: day
    // 11's, then the fourth challenge day's (walking tires the heroine).
    {playAndPick(10),
     210,
     {
         {10, 540, true, {}, {{0}, {80}}, nullptr, kHabitWithProducts},
         {11, 620, true, {}, {{0}, {170}}, nullptr, {true, 1, 3, 1}},
         // Rounds every five and a half seconds keep the heroine from
         // tiring out: she rests between them.
         {12, 500, true, {}, {{0}}, nullptr, {false, 1, 1, 1, 55}},
     }},
    // The next: day 13 picked. After it, the map presents days 14 and 15
    // and opens day 13's level start again: it is closed (its cross), and
    // the challenge day 14 picked, whose three teddies are found as the
    // shift begins.
    {playAndPick(13),
     210,
     {
         {13, 650, true, {}, {{0}, {310, kCrossX, kCrossY}, {320, mapDayX(14), mapDayY(14)}, {330}}, nullptr, {true, 2, 3, 2}},
         {14,
          500,
          true,
          {{59, kTeddiesX[0], kTeddiesY[0]}, {65, kTeddiesX[1], kTeddiesY[1]}, {67, kTeddiesX[2], kTeddiesY[2]}},
          {{0}},
          nullptr,
          {false, 1, 2, 1}},
     }},
    // The last: day 15 picked, the episode's last day. Its result
    // continued, what episode 2 brings is said (its OK); the map turns to
    // episode 2 and opens its first day's level start, the ward's (a click
    // on the dialog's empty top left waits for it).
    {playAndPick(15),
     210,
     {
         {15, 700, true, {}, {{0}, {kEpisodeDoneOk, 512, 590}, {150, 250, 150}}, nullptr, kQuickerHand},
     }},
};

// Episode 1's record of the day in the saved profiles' text.
KeshSaved::DayRecord dayRecord(const std::string& saved, int day) {
    return KeshSaved::dayRecord(KeshSaved::savedPlayers(saved).current(), 1, day);
}

// The story days whose challenge the habit or the hand meets: two stars
// on the first; quick hearts on days 2, 11 and 15; the three waiting
// patients sent to the ward's examination table on the visit (day 4);
// every patient keeping three hearts on day 7; quick bonuses on days 8 and 10. (Day 13's, always a new
// patient, the busier habit does not meet.)
const std::set<int> kStoryChallengesMet = {1, 2, 4, 7, 8, 10, 11, 15};

// Frames between a day's result showing and its continue.
constexpr int kResultSlack = 15;

// The input of a start of the game, and the frame where it ends: a few
// seconds after the last day's result was continued (lastResult: the frame
// where that result was continued).
int sessionInput(const Session& session, std::string& input, int* lastResult = nullptr) {
    input = session.wayIn;
    int start = session.firstDay;
    for (const Day& day : session.days) {
        input += returnKey(start);
        if (day.habit)
            for (int f = start + 45, n = 0; f < start + day.frames - 40; f += day.how.roundFrames, ++n)
                input += roundOfTheHabit(day.how, n, f);
        for (const After& c : day.clicks) input += click(start + c.frame, c.x, c.y);
        if (day.ownInput)
            input += KeshE2E::withFramesChanged(day.ownInput(), [start](int f) { return start + f; });
        // The result continued a little after it shows, so that a shift
        // that ends a few frames later still ends before it.
        const int result = start + day.frames + kResultSlack;
        if (lastResult) *lastResult = result;
        for (const After& a : day.after)
            input += a.x < 0 ? returnKey(result + a.frame) : click(result + a.frame, a.x, a.y);
        start = result + day.after.back().frame;
    }
    return start + 60;
}

// The end of the episode, from the frame where its last result is
// continued: the trophy popup of the finished episode over the result a
// little before; what episode 2 brings (the ward's bed in the "unlocked"
// dialog) after it; and, from its OK, every frame to the first day's level
// start over the map, whose title reads EPISODE 2 from the map's first
// frame on (the white of its "2", never of a "1", where the two differ:
// frames darkened by the fade in keep the order).
constexpr int kPopupBefore = 35, kUnlockedAfter = 15, kMapFramesFrom = kEpisodeDoneOk + 1, kMapFramesTo = 100;
constexpr KeshTest::Rgb kPopupPaper{255, 244, 200}, kBedSheet{230, 230, 240};
constexpr int kPopupX = 300, kPopupY = 100, kSheetX = 560, kSheetY = 320, kOnlyInOneX = 434, kOnlyInOneY = 40,
              kOnlyInTwoX = 422, kOnlyInTwoY = 34;

std::vector<int> episodeEndShots(int result) {
    std::vector<int> shots = {result - kPopupBefore, result + kUnlockedAfter};
    for (int f = result + kMapFramesFrom; f <= result + kMapFramesTo; ++f) shots.push_back(f);
    return shots;
}

// What the observer reads in those frames, and in the start's last (end):
// the scene shown and its open dialogs ("map:levelStart"), whether a
// transition between scenes runs, and whether the popup of episode 1's
// trophy shows its line.
KeshE2E::Watch episodeEndWatch(int result, int end) {
    KeshE2E::Watch watch{.frames = {end},
                         .values = {{"shown", "scene() .. ':' .. dialogs()"},
                                    {"moving", "gameTree:getChild({ 'TransitionScene', false }) ~= nil"},
                                    {"popup", "shownTexts():find('EPISODE 1 FINISHED!', 1, true) ~= nil"}}};
    if (result > 0) {
        const std::vector<int> shots = episodeEndShots(result);
        watch.frames.insert(watch.frames.end(), shots.begin(), shots.end());
    }
    return watch;
}

int brightness(uint32_t rgb) { return int(rgb >> 16 & 0xff) + int(rgb >> 8 & 0xff) + int(rgb & 0xff); }

void expectTheEpisodeCelebrated(const KeshE2E::GameRun& run, int result) {
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    EXPECT_EQ(seen.text(result - kPopupBefore, "popup"), "true") << "the episode's trophy popup";
    EXPECT_EQ(seen.text(result - kPopupBefore, "shown"), "game:levelDone") << "over the result";
    EXPECT_TRUE(KeshTest::near(shot(result - kPopupBefore).pixel(kPopupX, kPopupY), kPopupPaper))
        << "the popup's box in its place";
    EXPECT_NE(seen.text(result + kUnlockedAfter, "shown").find("unlocked"), std::string::npos)
        << "what episode 2 brings";
    EXPECT_TRUE(KeshTest::near(shot(result + kUnlockedAfter).pixel(kSheetX, kSheetY), kBedSheet))
        << "the ward's bed";
    int mapFrames = 0;
    for (int f = result + kMapFramesFrom; f <= result + kMapFramesTo; ++f) {
        const KeshTest::RgbPicture& picture = shot(f);
        // The map shown with no dialog over it, no transition running.
        if (seen.text(f, "shown") != "map:" || seen.text(f, "moving") != "false") continue;
        ++mapFrames;
        EXPECT_GT(brightness(picture.pixel(kOnlyInTwoX, kOnlyInTwoY)),
                  brightness(picture.pixel(kOnlyInOneX, kOnlyInOneY)) + 300)
            << "frame " << f << ": the title reads EPISODE 2";
    }
    EXPECT_GT(mapFrames, 5) << "the map shows before the level start opens over it";
    for (int f = result + kMapFramesFrom; f <= result + kMapFramesTo; ++f) {
        const KeshTest::RgbPicture& picture = shot(f);
        EXPECT_LE(brightness(picture.pixel(kOnlyInOneX, kOnlyInOneY)),
                  brightness(picture.pixel(kOnlyInTwoX, kOnlyInTwoY)))
            << "frame " << f << ": no EPISODE 1 over the page, not even fading";
    }
}

// The episodes played, each as its starts in order.
struct Episode {
    int number;
    const Session* starts;
    size_t count;
};
const Episode kEpisodes[] = {{1, std::begin(kEpisodeOne), std::size(kEpisodeOne)}};

// A start of an episode: the index of its episode in kEpisodes and its own
// in the episode's starts.
struct Start {
    size_t episode, start;
    const Episode& of() const { return kEpisodes[episode]; }
    const Session& session() const { return of().starts[start]; }
    bool last() const { return start + 1 == of().count; }
};

// The saved profiles the starts begin from, as the start before left them
// (KeshProfiles describes each): that of a player who plays day D of
// episode E next. Their text is the game's own (it saves its profiles'
// keys in order); on disk the game scrambles it.
std::string savedProfileBefore(int episode, int day) {
    std::string text = KeshProfiles::savedProfileText(episode, day);
    EXPECT_NE(text, "") << "no start of day " << day << " of episode " << episode << " is described";
    return text;
}

// The profile a start begins from: none for episode 1's first start (a
// fresh profile); a later episode's first start begins from the one that
// the last start of the episode before left.
std::string profileBefore(const Start& s) {
    const Episode& e = s.of();
    if (s.start == 0 && e.number == 1) return "";
    return savedProfileBefore(e.number, e.starts[s.start].days.front().number);
}
// The profile it leaves: the next start's, or the next episode's first.
std::string profileAfter(const Start& s) {
    const Episode& e = s.of();
    return s.last() ? savedProfileBefore(e.number + 1, 1)
                    : savedProfileBefore(e.number, e.starts[s.start + 1].days.front().number);
}

// Every start of every episode, in order.
std::vector<Start> everyStart() {
    std::vector<Start> starts;
    for (size_t e = 0; e < std::size(kEpisodes); ++e)
        for (size_t s = 0; s < kEpisodes[e].count; ++s) starts.push_back({e, s});
    return starts;
}

// Every start of the game is a test of its own, which begins from the
// profile that the start before it left (described in saved_profiles.cpp),
// so that the starts run side by side. Each one checks that it leaves
// exactly the profile that the next one begins from: the starts together
// play the episodes through as one player does.
class EpisodeRunEndToEnd : public testing::TestWithParam<size_t> {};

TEST_P(EpisodeRunEndToEnd, AStartPlaysItsDaysAndKeepsEachRecord) {
    const Start start = everyStart()[GetParam()];
    const Session& session = start.session();
    const int first = session.days.front().number, played = session.days.back().number;
    KeshTest::TempDir dir;
    if (const std::string before = profileBefore(start); !before.empty()) KeshE2E::writeSavedPlayers(dir, before);

    KeshE2E::Play play;
    play.stepMs = 100;
    int result = 0;
    play.frames = sessionInput(session, play.input, &result);
    if (start.last()) play.shots = episodeEndShots(result);
    KeshE2E::observe(dir, play, episodeEndWatch(start.last() ? result : 0, play.frames));
    // A start plays a few days, thousands of frames: the suite's longest
    // runs, several of them side by side.
    play.hangGuardSeconds = 3 * KeshE2E::kHangGuardSeconds;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "episode" + std::to_string(first), play);
    ASSERT_EQ(run.picture.width, 1024u);
    const std::string shown = KeshE2E::observed(run).text(play.frames, "shown");
    EXPECT_TRUE(shown == "map:" || shown == "map:levelStart") << "back on the map (under the next day's level start): "
                                                               << shown;

    // Every day so far has its record, and a later one is open. The busier
    // story days and the fourth and fifth challenge days (10 to 15) are won
    // with their star.
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const KeshSaved::Value profile = KeshSaved::savedPlayers(saved).current();
    for (int day = 1; day <= played; ++day) EXPECT_GT(dayRecord(saved, day).best, 0) << "day " << day;
    EXPECT_GT(KeshSaved::furthestOpen(profile), 100 + played) << saved;
    for (const Day& day : session.days) {
        if (day.number >= 10) {
            EXPECT_GE(dayRecord(saved, day.number).stars, 1) << "day " << day.number << " won";
        }
        if (kStoryChallengesMet.count(day.number)) {
            EXPECT_TRUE(dayRecord(saved, day.number).challengeDone) << "day " << day.number << "'s story challenge met";
        }
    }
    if (start.last()) {
        expectTheEpisodeCelebrated(run, result);
        // The episode's last day has opened episode 2 on its first day,
        // which is selected, its opening presented on the map.
        EXPECT_EQ(KeshSaved::furthestOpen(profile), 201);
        EXPECT_EQ(KeshSaved::selectedDay(profile), 201);
        EXPECT_TRUE(KeshSaved::dayRecord(profile, 2, 1).unlockShown) << saved;
    }

    const std::string after = profileAfter(start);
    EXPECT_EQ(saved, after) << "the profile this start leaves is not the one the next start begins from";
}

// Named after the episode and the first day a start plays: "Episode1Day4".
INSTANTIATE_TEST_SUITE_P(Starts, EpisodeRunEndToEnd, testing::Range(size_t(0), everyStart().size()),
                         [](const testing::TestParamInfo<size_t>& info) {
                             const Start start = everyStart()[info.param];
                             return "Episode" + std::to_string(start.of().number) + "Day" +
                                    std::to_string(start.session().days.front().number);
                         });

}  // namespace EpisodeRun

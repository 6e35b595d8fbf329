// Every screen a player meets, in every shape of window the game allows,
// played on the project's data as it is through --input: 4:3 (1024 x 768),
// 16:10 (1280 x 800) and 16:9 (1280 x 720) windows and the 16:9 full screen
// (1920 x 1080, Alt+Return), each screen judged once it shows and again
// after the window has changed its shape while it shows (a 4:3 window made
// 16:9, the others made 4:3; full screen left by Alt+Return).
//
// The judge is the observer's layoutFaults() (observer.h): the shown
// scene's texts, buttons and dialogs' pictures by their rectangles on the
// screen, whole in the window (1024 units wide, 576 to 768 high), inside
// the panel they hang in, across no dialog's panel, over no other text,
// and no dark text in a dark outline. A screen is a row of kScreens: the
// saved profile it starts from, the input that leads to it (its clicks may
// depend on the shape), the frames at which it shows, and what tells that
// it is the screen meant (a Lua expression over the observer's helpers).
//
// A screen joins the table as a row: its name, the profile (savedProfile,
// savedPlayers, or nullptr for a new player), the input that leads to it
// for a shape (clicks placed for the shape, as overlaysPlay does, when the
// shape is taken before them; a shift's clicks played in 4:3, the shape
// taken once they are done), the frame length, the frames that take the
// shape, judge, change it and judge again, the Lua expression that tells
// the screen shows (and says what it should), and frames judged on the way.
// Every row runs in the four shapes.
//
// KESH_LAYOUT_SHOTS=FOLDER keeps the pictures of the frames judged there
// ("SCREEN-SHAPE-FRAME.png"), for a look at them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/emergency2_day9_play.h"
#include "e2e/observer.h"

namespace screen_layouts_e2e {

using namespace KeshE2E::EpisodeOne;

// A shape of the window, and the way the game takes it.
struct Shape {
    const char* name;
    int width, height;
    bool fullScreen;
    // The game's units in it: 1024 wide.
    double pixelsPerUnit() const { return width / 1024.0; }
    double unitHeight() const { return height / pixelsPerUnit(); }
    int px(double units) const { return int(units * pixelsPerUnit() + 0.5); }
    // The input that takes this shape in that frame.
    std::string take(int frame) const {
        const std::string f = "frame " + std::to_string(frame);
        if (fullScreen) return f + " keydown alt\n" + f + " key return\n" + f + " keyup alt\n";
        return f + " resize " + std::to_string(width) + " " + std::to_string(height) + "\n";
    }
};
constexpr Shape kWindow43{"4x3", 1024, 768, false}, kWindow1610{"16x10", 1280, 800, false},
    kWindow169{"16x9", 1280, 720, false}, kFullScreen{"fullscreen", 1920, 1080, true};
const Shape kShapes[] = {kWindow43, kWindow1610, kWindow169, kFullScreen};

// The shape the window changes to while the screen shows, and the input that
// changes it: a 4:3 window becomes 16:9, the others 4:3 (full screen left).
const Shape& changedShape(const Shape& shape) { return shape.width * 3 == shape.height * 4 ? kWindow169 : kWindow43; }
std::string changeShape(const Shape& shape, int frame) {
    return shape.fullScreen ? shape.take(frame) : changedShape(shape).take(frame);
}

// The map's overlay PLAY (160 units down its 768, drawn about the window's
// middle at the scale that fits them), clicked in that frame.
std::string overlaysPlay(const Shape& shape, int frame) {
    const double s = std::min(1.0, shape.unitHeight() / 768);
    return KeshE2E::clickAt(frame, shape.width / 2, shape.px(shape.unitHeight() / 2 + (160 + 20 - 384) * s));
}

// A level start that shows, and says what it should: its PLAY in the
// middle of the window's width, as its plate stands there.
std::string levelStartSays(const std::string& label, const std::string& text) {
    return "dialogs() == 'levelStart' and text('" + label + "') == '" + text +
           "' and math.abs(node('play').screenCenter.x - 512) < 2";
}

// A screen: how the game gets there, and when and what it shows.
struct Screen {
    const char* name;
    // Saves the profile the run starts from under the folder (none: a new
    // player).
    std::function<void(const KeshTest::TempDir&)> profile;
    // The input up to the screen, in frames of stepMs, for the shape.
    std::function<std::string(const Shape&)> input;
    int stepMs;
    // The frame the window takes its shape, the frame the screen is judged,
    // the frame the shape changes while it shows and the frame it is judged
    // again.
    int take, judge, change, judgeAgain;
    // A Lua expression over the observer's helpers that is true while the
    // screen meant shows (and says what it should).
    std::string shows;
    // More frames judged in the shape taken, before the screen (screens on
    // the way to it).
    std::vector<int> before = {};
};
void PrintTo(const Screen& screen, std::ostream* os) { *os << screen.name; }

std::function<void(const KeshTest::TempDir&)> savedProfile(std::string fields, std::string properties = "") {
    return [fields, properties](const KeshTest::TempDir& dir) { KeshE2E::writeSavedProfile(dir, fields, properties); };
}

// The level start of the day the profile has selected: the overlay's PLAY,
// then Return on the map (frames of 100 ms).
std::string toTheLevelStart(const Shape& shape) { return overlaysPlay(shape, 188) + "frame 260 key return\n"; }

// The profile of a player who has won every day up to the game's last.
const std::string kLastDaysProfile =
    KeshTest::readFile(KeshTest::sourceDir() + "/tests/e2e/saved_profiles/episode6-day15.lua");

// Played from a saved profile's text (saved_profiles/).
std::function<void(const KeshTest::TempDir&)> savedPlayers(std::string text) {
    return [text](const KeshTest::TempDir& dir) { KeshE2E::writeSavedPlayers(dir, text); };
}

// A day of episode 1 from the profile of a player who has reached it
// (EpisodeOne::reachedDay): the title's PLAY, Return for its level start
// and Return into its shift, whose first frame is 300 (frames of 100 ms),
// then the shift's input (counted from that frame).
std::function<std::string(const Shape&)> clinicShift(std::string shift) {
    return [shift](const Shape&) {
        return "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + KeshE2E::framesLater(shift, 300);
    };
}
std::function<void(const KeshTest::TempDir&)> clinicDayReached(int day) {
    return savedProfile(KeshE2E::EpisodeOne::reachedDay(day), day > 2 ? "hasSeenMinigamesTutorial = { Ointment = true }" : "");
}
const std::string kResultsShow = "dialogs():find('levelDone') ~= nil";

const Screen kScreens[] = {
    // A new player's intro: the window takes its shape during the film (full
    // screen by Alt+Return); the heroine's arrival, whole, with its line
    // and the prompt to click.
    {"IntroArrival", nullptr, [](const Shape&) { return std::string(); }, 100, 80, 186, 187, 196,
     "scene() == 'roam' and shown('intro_line') and shownTexts():find('CLICK TO CONTINUE') ~= nil and "
     "room():getCharacter('hero'):toGlobal({ x = 0, y = 0 }).y >= 0"},
    // Level starts: the clinic's second day (a story day with its
    // challenge), its third (a challenge day, one star), its fourth (the
    // visit to the ward) and its fifth (the mouse to catch).
    {"LevelStartStoryDay", clinicDayReached(2), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("teaser", "EARN A QUICK HEART")},
    {"LevelStartChallengeDay", clinicDayReached(3), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("teaser", "EARN THE STAR")},
    {"LevelStartWardVisit", clinicDayReached(4), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("header", "DAY 3 IN THE WARD")},
    {"LevelStartMouseDay", clinicDayReached(5), toTheLevelStart, 100, 1, 275, 276, 286,
     levelStartSays("teaser", "CATCH THE MOUSE")},
    // The game's last day, played in the ward: its day on the map clicked
    // (in 4:3, where the map shows it there).
    {"LevelStartLastDay", savedPlayers(kLastDaysProfile),
     [](const Shape&) { return "frame 188 click 512 175\n" + KeshE2E::clickAt(250, 810, 578); }, 100, 262, 275, 276,
     286, levelStartSays("header", "DAY 60 IN THE WARD")},
    // The results, the window taking its shape while they show (the shifts
    // are played in 4:3, their clicks where the room stands there): a story
    // day won (day 5, three stars and the mouse), a challenge day won (day
    // 3) and one lost on its challenge (day 6: a patient treated twice in a
    // row), and a story day lost (the ward's first, nothing done).
    {"ResultsStoryDayWon", clinicDayReached(5), clinicShift(KeshE2E::EpisodeOne::dayFivesShift()), 100, 740, 760, 761,
     775, kResultsShow},
    {"ResultsChallengeDayWon", clinicDayReached(3),
     clinicShift(chair(24) + couch(26) + couch(28) + desk(90) + chair(120, 1) + xray(122) + xray(140) + desk(190)), 100,
     700, 720, 721, 735, kResultsShow},
    {"ResultsChallengeDayLost", clinicDayReached(6),
     clinicShift(chair(24) + xray(26) + xray(45) + xray(97) + couch(99) + couch(101)), 100, 470, 480, 481, 495,
     kResultsShow},
    {"ResultsStoryDayLost", savedProfile(KeshE2E::kAfterTheFirstEpisode, KeshE2E::kWardOpeningSeen),
     [](const Shape&) { return std::string("frame 188 click 512 175\nframe 205 key return\n"); }, 100, 620, 630, 631,
     645, kResultsShow},
    // The finale from the last day's result on (finale_test.cpp: the shift
    // played in 4:3, the window taking its shape while the result shows):
    // the line that thanks the player, then the credits' end panel.
    {"FinaleCredits", savedPlayers(kLastDaysProfile),
     [](const Shape&) {
         std::string input = "frame 188 click 512 175\n" + KeshE2E::clickAt(250, 810, 578) + "frame 305 key return\n";
         const int clicks[][3] = {{50, 180, 575}, {52, 700, 600}, {62, 260, 575}, {64, 700, 600},
                                  {74, 63, 660},  {76, 700, 600}, {86, 560, 440}};
         for (const auto& c : clicks) input += KeshE2E::clickAt(305 + c[0] - 1, c[1], c[2]);
         return input + "frame 760 key return\n";
     },
     100, 700, 1690, 1691, 1705, "dialogs() == 'credits' and shown('button_continue')", {800}},
    // The first day of episode 5: its opening line over the room as the
    // shift begins, then its goal in the challenge bar's drawer while the
    // first patients lose hearts side by side.
    {"EmergencyFirstDayGoal", savedPlayers(KeshE2E::episodeProfileAt(5, 1)),
     [](const Shape& shape) { return overlaysPlay(shape, 188) + "frame 260 key return\nframe 270 key return\n"; }, 100,
     1, 395, 396, 405, "scene() == 'game' and dialogs() == '' and not shown('opening_line')", {318}},
    // Minigames open over a shift (played in 4:3, the window taking its
    // shape while the game waits to be played), "QUICK: TWO HEARTS!" rising
    // beside them: the syringe's drag game (episode 6's day 9), the cut's
    // numbered stitches and the ankle's ice (day 8), and the clinic's cream
    // game with Ruth's note as she explains it (day 2).
    {"MinigameSyringe", savedPlayers(KeshE2E::episodeProfileAt(6, 13)),
     [](const Shape&) {
         using namespace Emergency2Day9Play;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches}});
     },
     100, 356, 366, 367, 381, "minigame() == 'Injection' and text('goal') == 'DRAG THE SYRINGE TO 3 MARKS'", {358}},
    {"MinigameStitches", savedPlayers(KeshE2E::episodeProfileAt(6, 12)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         return kIntoTheDay + playedSteps({{34, kSeat1, kStitches}, {50, kNowhere, kStitches}});
     },
     100, 356, 366, 367, 381, "minigame() == 'Stitches' and text('goal') == 'STITCH THE CUT FROM 1 TO 5'", {358}},
    {"MinigameIce", savedPlayers(KeshE2E::episodeProfileAt(6, 12)),
     [](const Shape&) {
         using namespace EmergencyPlay;
         std::vector<Step> steps = {{34, kSeat1, kStitches}, {50, kNowhere, kStitches}};
         for (int n = 0, x = 130; n < 5; ++n, x += 75) steps.push_back({80 + 2 * n, kNowhere, kGame, x, 170});
         steps.insert(steps.end(), {{122, kNowhere, kStitches}, {128, kSeat1, kStretcher}, {140, kNowhere, kStretcher}});
         return kIntoTheDay + playedSteps(steps);
     },
     100, 462, 472, 473, 487, "minigame() == 'Bruises' and text('goal') == 'RUB ICE ON 3 BRUISES'", {464}},
    {"MinigameCreamExplained", clinicDayReached(2),
     [](const Shape&) {
         return "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" + chair(342) + xray(344) +
                KeshE2E::inputAt(346, "click", kXrayX, kXrayY) + chair(370, 1) + trolley(372) +
                KeshE2E::inputAt(375, "click", kTrolleyX, kTrolleyY);
     },
     100, 398, 408, 409, 423,
     "minigame() == 'Ointment' and shownTexts():find('PRESS AND DRAG OVER THE RED PATCHES', 1, true) ~= nil"},
    // The map's ball game on a first play, Ruth explaining it (opened in
    // 4:3 by the map's BALL GAME, the window taking its shape meanwhile).
    {"MinigameBallGameExplained", savedProfile("sh = { { { sua = true } } }"),
     [](const Shape&) { return std::string("frame 376 click 512 175\nframe 404 key escape\nframe 412 click 145 718\n"); },
     100, 430, 440, 441, 455,
     "text('goal') == 'CLICK THE 3 BALLS' and shownTexts():find('HI, I AM RUTH!', 1, true) ~= nil"},
};
std::string screenName(const testing::TestParamInfo<std::tuple<Screen, Shape>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class ScreenLayouts : public testing::TestWithParam<std::tuple<Screen, Shape>> {};
INSTANTIATE_TEST_SUITE_P(ScreenLayoutsEndToEnd, ScreenLayouts,
                         testing::Combine(testing::ValuesIn(kScreens), testing::ValuesIn(kShapes)), screenName);

TEST_P(ScreenLayouts, EveryTextAndButtonLiesWholeOnTheScreenInItsPanelAndClearOfTheOthers) {
    const auto& [screen, shape] = GetParam();
    KeshTest::TempDir dir;
    if (screen.profile) screen.profile(dir);
    KeshE2E::Play play;
    play.stepMs = screen.stepMs;
    play.frames = screen.judgeAgain + 1;
    play.input = shape.take(screen.take) + screen.input(shape) + changeShape(shape, screen.change);
    play.shots = screen.before;
    play.shots.insert(play.shots.end(), {screen.judge, screen.judgeAgain});
    // The finale plays a shift and the whole of its credits.
    play.hangGuardSeconds = 3 * KeshE2E::kHangGuardSeconds;
    KeshE2E::observe(dir, play,
                     {.frames = play.shots,
                      .values = {{"shows", screen.shows},
                                 {"shown", "scene() .. ':' .. dialogs()"},
                                 {"height", "Kesh.getUnitHeight()"},
                                 {"items", "layoutItems()"},
                                 {"faults", "layoutFaults()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "screen", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const Shape& changed = shape.fullScreen ? kWindow43 : changedShape(shape);
    struct Judged {
        int frame;
        const Shape& shape;
    };
    std::vector<Judged> judged;
    for (int frame : screen.before) judged.push_back({frame, shape});
    judged.push_back({screen.judge, shape});
    judged.push_back({screen.judgeAgain, changed});
    for (const Judged& j : judged) {
        SCOPED_TRACE(std::string("frame ") + std::to_string(j.frame) + " in " + j.shape.name);
        if (j.frame >= screen.judge) {
            EXPECT_EQ(seen.text(j.frame, "shows"), "true") << "the screen meant, not " << seen.text(j.frame, "shown");
        }
        EXPECT_EQ(seen.number(j.frame, "height"), int(j.shape.unitHeight() + 0.5));
        EXPECT_GT(seen.number(j.frame, "items"), 0);
        EXPECT_EQ(seen.text(j.frame, "faults"), "");
        if (const char* keep = std::getenv("KESH_LAYOUT_SHOTS")) {
            std::filesystem::copy_file(dir.path() + "/screen-" + std::to_string(j.frame) + ".png",
                                       std::string(keep) + "/" + screen.name + "-" + shape.name + "-" +
                                           std::to_string(j.frame) + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

}  // namespace screen_layouts_e2e

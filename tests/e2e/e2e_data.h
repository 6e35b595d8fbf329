#pragma once
// Data folders and runs for the end-to-end tests. A test of what a player
// does plays the project's data as it is through --input (playTheData,
// playTheShift), from a fresh profile or one saved beforehand. A test of an
// engine or script feature that the data does not use runs a fixture: a
// copy of the project's data whose application script loads only the
// scripts the test checks (with an empty "splash" scene for the game to
// open, unless they define one), without the hardware check, and with a
// window no larger than the test needs (the game's units stay 1024 x 768,
// so scripts place things as they do in the game).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/scramble.h"
#include "e2e/png_picture.h"
#include "e2e/saved_profiles.h"
#include "support/test_support.h"

namespace KeshE2E {

// A wall-clock limit that only ends a hung run (a game that never quits);
// a run takes seconds, tens of them on a loaded machine.
constexpr int kHangGuardSeconds = 120;

// How often part occurs in the text.
inline size_t timesIn(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Replaces the one occurrence of `from` in the file with `to`.
inline void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = KeshTest::readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << " has no " << from;
    text.replace(at, from.size(), to);
    KeshTest::writeFile(path, text);
}

struct DataOptions {
    // The Lua files the application script runs, in order; the project's
    // own list when empty.
    std::vector<std::string> scripts;
    // The window's client size (the design stays 1024 x 768 units).
    int width = 256, height = 192;
    // The settings manager makes the first start full screen (the whole
    // 1920 x 1080 screen of the headless platform): kept only when asked.
    bool settings = false;
};

// The engine's demonstration, which only the tests run (tests/demo): its
// scripts (script/scene.lua, title.lua, scenes.lua, sounds.lua,
// particles.lua, text_input.lua, threshold.lua, figures.lua, swipe.lua),
// its images, chime, music stream and video, and its resource list, whose
// entries join the copy's list of the project's sounds
// (resources/sounds.lua).
inline void addDemo(const std::string& data) {
    namespace fs = std::filesystem;
    const std::string demo = KeshTest::sourceDir() + "/tests/demo";
    fs::copy(demo + "/script", data + "/script", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* folder : {"/images", "/sound", "/music", "/video"})
        fs::copy(demo + folder, data + folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string entries = KeshTest::readFile(demo + "/resources/demo.lua");
    const size_t open = entries.find("resourceList = {\n");
    const size_t close = entries.rfind('}');
    const std::string list = data + "/resources/sounds.lua";
    std::string text = KeshTest::readFile(list);
    const size_t end = text.rfind('}');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && end != std::string::npos)
        << "the demonstration's and the project's resource lists";
    const size_t body = open + std::string("resourceList = {\n").size();
    text.insert(end, entries.substr(body, close - body));
    KeshTest::writeFile(list, text);
}

// Copies the project's data folder into dir/data with the demonstration
// added, edits its application script as the options say, and returns the
// copy's path.
inline std::string projectData(const KeshTest::TempDir& dir, const DataOptions& options = {}) {
    namespace fs = std::filesystem;
    const std::string data = dir.path() + "/data";
    fs::copy(KeshTest::sourceDir() + "/data", data, fs::copy_options::recursive);
    addDemo(data);
    const std::string app = data + "/script/Application.lua";
    KeshTest::writeFile(app, "scenes.splash = { class = \"Scene\" }\n" + KeshTest::readFile(app));
    replaceIn(app, "    { name = \"HardwareCheck\", usingBuffering = true },\n", "");
    replaceIn(app, "width = 1024, height = 768, unitWidth",
              "width = " + std::to_string(options.width) + ", height = " + std::to_string(options.height) +
                  ", unitWidth");
    if (!options.settings) replaceIn(app, "    { name = \"SettingsManager\" },\n", "");
    if (!options.scripts.empty()) {
        std::string files;
        for (const std::string& s : options.scripts) files += (files.empty() ? "" : ", ") + ("{ file = \"" + s + "\" }");
        const std::string text = KeshTest::readFile(app);
        const size_t open = text.find("files = {");
        const size_t close = text.find("} } }", open);
        EXPECT_NE(close, std::string::npos) << "the Lua entry's file list";
        if (close != std::string::npos)
            KeshTest::writeFile(app, text.substr(0, open) + "files = { " + files + text.substr(close + 2));
    }
    return data;
}

// A fixture for features of the shift scene that the game's own shifts do
// not use (a copy of the project's data, not the game, with the tests' own
// rooms of tests/e2e/rooms in its script/rooms: story.lua, a room whose
// level opens with a story, and ward_visitor.lua, a visitor the ward's
// shifts do not have): its application
// script runs only the rooms' floors and the shift scene's blueprint
// (script/room_floor.lua, script/game_scene.lua), the
// given room scripts in order and then the test's own lines (go.lua); the
// splash opens the shift scene at once and the quit question, which
// closing the window asks, is answered yes as soon as it shows. The
// window's client size is width x height. The copy's path.
inline std::string shiftSceneFixture(const KeshTest::TempDir& dir, const std::vector<std::string>& rooms,
                                     const std::string& goLua, int width, int height) {
    std::vector<std::string> scripts = {"script/room_floor.lua", "script/game_scene.lua"};
    scripts.insert(scripts.end(), rooms.begin(), rooms.end());
    scripts.push_back("script/go.lua");
    const std::string data = projectData(dir, {.scripts = scripts, .width = width, .height = height});
    std::filesystem::copy(KeshTest::sourceDir() + "/tests/e2e/rooms", data + "/script/rooms",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    KeshTest::writeFile(data + "/script/go.lua", R"(
        scenes.splash.onActivate = function() Kesh.gotoScene(Kesh.createScene("game")) end
        dialogs.yes_no = { class = "YesNoDialog", components = { { class = "Button", name = "button_yes" } },
                           onShow = function(self) self.yes() end }
        texts = texts or {}
        texts.QUIT_HEADER, texts.QUESTION_QUIT = "QUIT", "QUIT THE GAME?"
    )" + goLua);
    return data;
}

// The project's data folder copied into dir/data, with the application
// script replaced when one is given; the copy's path.
inline std::string copyData(const KeshTest::TempDir& dir, const std::string& appScript = "") {
    namespace fs = std::filesystem;
    fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
    if (!appScript.empty()) KeshTest::writeFile(dir.path() + "/data/script/Application.lua", appScript);
    return dir.path() + "/data";
}

// A saved file's text (saved files are scrambled on disk); empty when
// there is none.
inline std::string savedText(const std::string& path) {
    if (!std::filesystem::exists(path)) return std::string();
    std::string text = KeshTest::readFile(path);
    Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

// The saved profiles of runs that keep their saved files under dir/xdg
// (as playTheData does).
inline std::string savedPlayersFile(const KeshTest::TempDir& dir) {
    return dir.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt";
}

// Saves the profiles' text under dir as the game saves it (scrambled).
inline void writeSavedPlayers(const KeshTest::TempDir& dir, std::string text) {
    Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
    const std::string file = savedPlayersFile(dir);
    KeshTest::makeDirs(file.substr(0, file.rfind('/')));
    KeshTest::writeFile(file, text);
}

// Saves, as the game saves its profiles, the one profile "Tester", who has
// seen the intro (so that the splash leads to the map), with the given
// fields of its record in Lua and more of its properties.
inline void writeSavedProfile(const KeshTest::TempDir& dir, const std::string& fields = "",
                              const std::string& properties = "") {
    writeSavedPlayers(dir, "playerManager = { currentPlayer = \"Tester\", players = { { class = \"Player\", "
                           "_name = \"Tester\", _rev = 1, properties = { hasSeenIntro = true, " +
                               properties + " }, " + fields + " } } }\n");
}

// The profile's fields for a player who has won the first three days of
// episode 1 and whom the map has shown day 4, the visit to the ward, open;
// that day is selected, and its level start opens by itself on the map.
inline const std::string kAfterTheClinicsThreeDays =
    "_unlockedEpisode = 1, _unlockedShift = 4, _episodeId = 1, _shiftId = 4, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
    "upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, "
    "sh = { { { hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ hhs = 30, hssa = 3, ntsf = 1, sua = true }, { sua = true } } }";

// The profile's fields for a player who has won the first four days of
// episode 1 and whom the map has shown the fifth open; that day is
// selected, and its level start opens by itself on the map. The trophy for
// carrying what a patient asked for is owned already, so its popup stays
// out of the pictures.
inline const std::string kAfterTheClinicsFourDays =
    "_unlockedEpisode = 1, _unlockedShift = 5, _episodeId = 1, _shiftId = 5, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
    "upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, "
    "sh = { { { hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ sua = true } } }";
// From that profile, in frames of 100 ms: the title's PLAY, then Return
// twice (the fifth day's level start, then into its shift).
inline const std::string kIntoTheFifthDay = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n";

// The map's meadow, and as it shows under the overlay, which darkens what
// lies beneath it to half as every dialog does.
constexpr KeshTest::Rgb kMeadow{110, 170, 90}, kMeadowUnderOverlay{55, 85, 45};

// A run of the game, the screenshot of its last frame and those its input
// file asked for, by frame.
struct GameRun {
    KeshTest::RunResult result;
    KeshTest::RgbPicture picture;
    std::map<int, KeshTest::RgbPicture> shots;
};

// Runs the game on the data with the arguments (frames of 16 ms, the
// scripts' errors in full) and writes its last frame to shot; a run that
// fails or writes to stderr fails the test.
inline GameRun runWithScreenshot(const std::string& data, std::vector<std::string> args, const std::string& shot) {
    args.insert(args.begin(), {"--headless", "--fixed-step", "16"});
    args.insert(args.end(), {"--screenshot", shot});
    GameRun r;
    r.result = KeshTest::runProgram(KeshTest::gameExecutable(), args, data, {"KESH_LUA_ERRORS=1"}, kHangGuardSeconds);
    EXPECT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.result.err, "");
    r.picture = KeshTest::readRgbPng(shot);
    return r;
}

// Runs the game on the data for that many frames of 50 ms, playing the
// input lines when given (see "Input files" in the README), and gives the
// screenshot of its last frame (an empty picture when the run failed); a
// run that fails or writes to stderr fails the test.
inline KeshTest::RgbPicture screenshotAfter(const KeshTest::TempDir& dir, const std::string& data, const char* frames,
                                            const std::string& input = "") {
    const std::string png = dir.path() + "/shot" + frames + ".png";
    std::vector<std::string> args = {"--headless", "--frames", frames, "--fixed-step", "50", "--screenshot", png};
    if (!input.empty()) {
        KeshTest::writeFile(dir.path() + "/input.txt", input);
        args.insert(args.end(), {"--input", dir.path() + "/input.txt"});
    }
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), args, data, {"KESH_LUA_ERRORS=1"}, kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.exitCode == 0 ? KeshTest::readRgbPng(png) : KeshTest::RgbPicture();
}

// Runs the game on the data for that many frames of 16 ms, playing the
// input lines (none when empty, written to dir/input.txt), with more
// options of the game's command line, and writes the last frame to shot; a
// run that fails or writes to stderr fails the test.
inline KeshTest::RunResult playFrames(const KeshTest::TempDir& dir, const std::string& data, int frames,
                                      const std::string& shot, const std::string& input = "",
                                      const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"--headless", "--fixed-step", "16", "--frames", std::to_string(frames),
                                     "--screenshot", shot};
    args.insert(args.end(), options.begin(), options.end());
    if (!input.empty()) {
        KeshTest::writeFile(dir.path() + "/input.txt", input);
        args.push_back("--input");
        args.push_back(dir.path() + "/input.txt");
    }
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), args, data, {"KESH_LUA_ERRORS=1"}, kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r;
}

// An input file's lines for a click at a point of the window (frame and
// frame + 1), the cursor moved there first.
inline std::string clickAt(int frame, int x, int y) {
    return "frame " + std::to_string(frame) + " mousemove " + std::to_string(x) + " " + std::to_string(y) +
           "\nframe " + std::to_string(frame + 1) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// An input file's line: an event (mousemove, lbuttondown, lbuttonup,
// click) at a point of the window in that frame.
inline std::string inputAt(int frame, const char* event, int x, int y) {
    return "frame " + std::to_string(frame) + " " + event + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Cream spread over the rash's two red patches in the cream game from that
// frame on (the game's picture, 560 x 336, drawn at half size from
// (372, 296); the patches 130 x 100 at (90, 110) and (330, 140) of it):
// over each patch row by row (a row a frame, 8 pixels of the picture a
// step, the rows 16 apart), the button down at its first point and up
// after its last row, the second patch 14 frames after the first.
inline std::string creamBothPatches(int frame) {
    constexpr int kGameX = 372, kGameY = 296, kPatchWidth = 130, kPatchHeight = 100;
    const int patches[][2] = {{90, 110}, {330, 140}};
    std::string lines;
    for (const auto& patch : patches) {
        int f = frame, sx = 0, sy = 0;
        bool down = false;
        for (int y = patch[1] + 2; y <= patch[1] + kPatchHeight; y += 16, ++f)
            for (int x = patch[0] + 2; x <= patch[0] + kPatchWidth; x += 8) {
                sx = kGameX + x / 2;
                sy = kGameY + y / 2;
                lines += inputAt(f, down ? "mousemove" : "lbuttondown", sx, sy);
                down = true;
            }
        lines += inputAt(f, "lbuttonup", sx, sy);
        frame += 14;
    }
    return lines;
}

// The massage of a stiff back on the couch, acted out in the gesture
// dialog over it from that frame on: the dot dragged from the arrow's right
// end to the left and back, then round the circle (radius 157 about
// (410, 280)) clockwise from its top in eighths, and the button up past
// the top again; done within two seconds, it earns the quick bonus.
inline std::string massageOnTheCouch(int frame) {
    std::string lines = inputAt(frame, "mousemove", 554, 280) + inputAt(frame, "lbuttondown", 554, 280);
    int f = frame;
    for (int x : {440, 320, 440, 540}) lines += inputAt(++f, "mousemove", x, 280);
    const int circle[][2] = {{415, 125}, {521, 169}, {567, 280}, {521, 391}, {410, 437},
                             {299, 391}, {253, 280}, {299, 169}, {437, 125}};
    for (const auto& point : circle) lines += inputAt(++f, "mousemove", point[0], point[1]);
    return lines + inputAt(f + 1, "lbuttonup", 437, 123);
}

// Episode 1 on the screen (in the game's units of 1024 x 768) and the
// shifts of its days that more than one test plays.
namespace EpisodeOne {

// The clinic's room: its three chairs of the waiting room, the couch, the
// x-ray, the checkout desk, the cream trolley, the dispensers of pills and
// water, and the pair of glasses lost on the floor on day 8 (48 x 24 from
// its top left corner).
constexpr int kChairY = 580, kChairsX[] = {130, 220, 310}, kCouchX = 410, kCouchY = 300, kXrayX = 650, kXrayY = 290,
              kDeskX = 840, kDeskY = 560, kTrolleyX = 890, kTrolleyY = 345, kPillsX = 922, kWaterX = 852,
              kDispenserY = 182, kGlassesX = 380, kGlassesY = 650;
// The OK of a tip of the game's hints, whose window covers the middle of
// the room: the tray full, and a product nobody needs on the tray's third
// place.
constexpr int kTipOkX = 535, kTipOkY = 600, kWrongProductTipOkX = 588;

// Clicks (clickAt) in that frame on a chair (the first, second or third),
// the couch, the x-ray, the desk, the trolley and the dispensers.
inline std::string chair(int frame, int which = 0) { return clickAt(frame, kChairsX[which], kChairY); }
inline std::string couch(int frame) { return clickAt(frame, kCouchX, kCouchY); }
inline std::string xray(int frame) { return clickAt(frame, kXrayX, kXrayY); }
inline std::string desk(int frame) { return clickAt(frame, kDeskX, kDeskY); }
inline std::string trolley(int frame) { return clickAt(frame, kTrolleyX, kTrolleyY); }
inline std::string pills(int frame) { return clickAt(frame, kPillsX, kDispenserY); }
inline std::string water(int frame) { return clickAt(frame, kWaterX, kDispenserY); }

// The map's days: five a row from the top left, 150 pixels apart.
constexpr int mapDayX(int day) { return 212 + 150 * ((day - 1) % 5); }
constexpr int mapDayY(int day) { return 280 + 150 * ((day - 1) / 5); }

// The profile of a player who has won the days before this one (each
// presented on the map) and whom the map has shown this one open: it is
// selected, and its level start opens by itself. She has 200 coins, has
// been told of the busier days and of the challenge days, and owns the
// trophy for carrying what a patient asked for already, so that its popup
// stays out of the pictures.
inline std::string reachedDay(int day) {
    const char* won[] = {"{ hhs = 30, hssa = 3, ntsf = 1, sua = true }", "{ hhs = 45, hssa = 3, ntsf = 1, sua = true }",
                         "{ hhs = 15, hssa = 1, ntsf = 1, sua = true }", "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }",
                         "{ hhs = 60, hssa = 3, ntsf = 1, sua = true }", "{ hhs = 15, hssa = 1, ntsf = 1, sua = true }",
                         "{ hhs = 70, hssa = 3, ntsf = 1, sua = true }"};
    std::string days;
    for (int d = 1; d < day; ++d) days += std::string(won[d - 1]) + ", ";
    const std::string n = std::to_string(day);
    return "_unlockedEpisode = 1, _unlockedShift = " + n + ", _episodeId = 1, _shiftId = " + n +
           ", neverShowHints = { \"CHALLENGE_MAP_START\" }, hsuas = { \"busierDay\" }, m = { [\"\"] = 200 }, "
           "upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, sh = { { " +
           days + "{ sua = true } } }";
}

// Day 5's shift in frames of 100 ms from its first frame, up to the last
// patient paid: the mouse caught as it shows; the weak patient given pills
// and water on the couch (the tips of the game's hints read and closed,
// each the first time it opens: the tray full, and then the water left
// over that nobody needs) and her pulse checked (a click on the monitor),
// the rash creamed at the trolley, the sprain x-rayed and the cold seen to
// on the couch: 43 points, three stars.
inline std::string dayFivesShift() {
    return clickAt(8, 584, 656) + pills(14) + water(16) + water(18) + clickAt(23, kTipOkX, kTipOkY) + chair(30) +
           couch(32) + couch(34) + clickAt(51, kWrongProductTipOkX, kTipOkY) + couch(56) + pills(66) + couch(72) +
           couch(88) + "frame 104 click 512 384\n" + chair(130) + trolley(132) + trolley(135) + creamBothPatches(160) +
           chair(195) + xray(197) + xray(199) + desk(222) + chair(240) + couch(242) + couch(250) + desk(290);
}

// Day 7's, the same way: the stiff back massaged on the couch and the three
// after her treated and paid: 45 points, three stars.
inline std::string daySevensShift() {
    return chair(30) + couch(32) + couch(34) + massageOnTheCouch(48) + chair(95) + couch(97) + couch(99) + chair(135) +
           xray(137) + xray(139) + chair(182) + couch(184) + desk(202) + couch(225) + desk(262);
}

// Day 8's first patients treated, the cursor on the lost glasses in frame
// 160 and a click that finds them in frame 170, and two patients paid: 31
// points, the first star.
inline std::string dayEightsShift() {
    const std::string middle = std::to_string(kGlassesX + 24) + " " + std::to_string(kGlassesY + 12);
    return chair(24) + xray(26) + xray(28) + chair(50) + couch(52) + couch(54) + desk(110) + chair(140, 1) +
           couch(142) + couch(144) + chair(146, 2) + xray(148) + "frame 160 mousemove " + middle + "\n" +
           clickAt(170, kGlassesX + 24, kGlassesY + 12) + xray(175) + desk(245);
}

}  // namespace EpisodeOne

// What playTheData plays: the frame limit (none when 0: the game must end
// by itself), the input lines, the frames whose pictures the run keeps
// (GameRun::shots), the length of a frame and more options.
struct Play {
    int frames = 0;
    std::string input;
    std::vector<int> shots;
    int stepMs = 50;
    std::vector<std::string> options;  // more options of the game's command line
    bool stderrExpected = false;       // the run may write to stderr
    int hangGuardSeconds = kHangGuardSeconds;
    // On the display DISPLAY names (a test's private Xvfb), with OpenGL
    // where it loads, instead of headless.
    bool onDesktop = false;
};

// Plays the project's data as it is, with the saved files under
// dir/xdg (a profile written there beforehand is the player's); a limited
// run closes the window at the limit, and the game's quit question that
// this asks goes unanswered until the run ends 3 s later, as a second close
// would end it. The picture is the last one shown (dir/name.png). A run
// that fails, or writes to stderr unless that is expected, fails the test.
inline GameRun playTheData(const KeshTest::TempDir& dir, const std::string& name, const Play& play) {
    const std::string shot = dir.path() + "/" + name + ".png", inputFile = dir.path() + "/" + name + ".txt";
    std::vector<std::string> args = {"--fixed-step", std::to_string(play.stepMs), "--screenshot", shot,
                                     "--input", inputFile};
    if (!play.onDesktop) args.insert(args.begin(), "--headless");
    args.insert(args.end(), play.options.begin(), play.options.end());
    std::string input = play.input;
    auto shotFile = [&](int frame) { return dir.path() + "/" + name + "-" + std::to_string(frame) + ".png"; };
    for (int frame : play.shots) input += "frame " + std::to_string(frame) + " screenshot " + shotFile(frame) + "\n";
    if (play.frames > 0) args.insert(args.end(), {"--frames", std::to_string(play.frames)});
    KeshTest::writeFile(inputFile, input);
    GameRun run;
    run.result = KeshTest::runProgram(KeshTest::gameExecutable(), args, KeshTest::sourceDir() + "/data",
                                      {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, play.hangGuardSeconds);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    if (!play.stderrExpected) {
        EXPECT_EQ(run.result.err, "");
    }
    run.picture = KeshTest::readRgbPng(shot);
    for (int frame : play.shots) run.shots[frame] = KeshTest::readRgbPng(shotFile(frame));
    return run;
}

// The same for that many frames of 50 ms with the input lines.
inline GameRun playTheData(const KeshTest::TempDir& dir, const std::string& name, int frames, std::string input) {
    Play play;
    play.frames = frames;
    play.input = std::move(input);
    return playTheData(dir, name, play);
}

// A new player's way into the first shift of episode 1 (frames of 50 ms):
// the intro's click, Return for the level start of the selected day and
// Return into the shift, whose level runs its first frame in frame
// kFirstShiftsFirstFrame.
inline const std::string kIntoTheFirstShift = "frame 110 click 512 384\nframe 180 key return\nframe 190 key return\n";
constexpr int kFirstShiftsFirstFrame = 260;

// The saved profiles' text at an episode's start (KeshProfiles), moved on
// to a day of it: that day open and selected.
inline std::string episodeProfileAt(int episode, int shift) {
    std::string text = KeshProfiles::episodeProfileAt(episode, shift);
    EXPECT_NE(text, "") << "no start of episode " << episode << " is described";
    return text;
}

// The number in the saved profile's record of the episode's shift, e.g.
// its stars "hssa"; -1000 without one.
inline int episodeRecord(const std::string& saved, int episode, int shift, const std::string& key) {
    const size_t sh = saved.find("[\"sh\"]");
    if (sh == std::string::npos) return -1000;
    const size_t own = saved.find("\n\t\t\t\t[" + std::to_string(episode) + "] = {", sh);
    if (own == std::string::npos) return -1000;
    std::smatch m;
    const std::string records = saved.substr(own);
    // A day's record stands a level deeper than the episode's.
    const std::regex entry("\n\t\t\t\t\t\\[" + std::to_string(shift) + "\\] = \\{[^}]*\\[\"" + key +
                           "\"\\] = (-?\\d+)");
    return std::regex_search(records, m, entry) ? std::stoi(m[1]) : -1000;
}

// The profile's records of the episodes ("sh") of a player who has finished
// episode 1, every day of it won with three stars that the map has
// presented, with the given records of episode 2's days.
inline std::string episodeRecordsAfterTheFirst(const std::string& episodeTwo) {
    std::string days;
    for (int day = 1; day <= 15; ++day)
        days += std::string(day > 1 ? ", " : "") + "{ hhs = 300, hssa = 3, ntsf = 1, sua = true }";
    return "sh = { { " + days + " }, { " + episodeTwo + " } }";
}

// The fields of the profile of a player who has finished episode 1 (and
// opened a challenge day's level start, which ends the map's introduction of
// the challenge days): episode 2 is open on its first day, the ward's first
// shift, whose opening the map has not presented yet.
// The tips of the ward's automatic hints are read already (the ward's
// third shift's test shows them): the tests of the first shift fill the tray
// with products nobody there asks for.
inline const std::string kAfterTheFirstEpisode = "_unlockedEpisode = 2, _unlockedShift = 1, "
                                                 "neverShowHints = { \"CHALLENGE_MAP_START\", \"WrongItemOnTray\", "
                                                 "\"TrayFull\" }, " +
                                                 episodeRecordsAfterTheFirst("");

// The property of a profile that has seen episode 2's opening story (the
// first start of its first day; script/animations/ep2_anim.lua): its shift
// begins at once.
inline const std::string kWardOpeningSeen = "hasSeenWardOpening = true";

// A later start from that profile (writeSavedProfile) into the ward's first
// shift (frames of 50 ms): the branding, the overlay's PLAY; the map scrolls
// to episode 2 by itself, presents its first day's opening and opens that
// day's level start, whose Return leads into the shift; the shift's level
// runs its first frame in frame kShiftsFirstFrame.
inline const std::string kIntoTheShift = "frame 376 click 512 175\nframe 410 key return\n";
constexpr int kShiftsFirstFrame = 480;

// In that shift (frames of 50 ms from its first): Ann (first chair), Bo
// (second chair) and Cy (on the gurney, once rolled in) each sent to the
// examination table once the one before has left it; examined, with nothing
// left to treat, they walk to the checkout desk's queue by themselves and
// wait there, all three, from frame 92.
inline const std::string kWardPatientsToTheDesk =
    "frame 4 mousemove 180 575\nframe 5 click 180 575\nframe 6 mousemove 700 600\nframe 7 click 700 600\n"
    "frame 27 mousemove 260 575\nframe 28 click 260 575\nframe 29 mousemove 700 600\nframe 30 click 700 600\n"
    "frame 49 mousemove 63 652\nframe 50 click 63 652\nframe 51 mousemove 700 600\nframe 52 click 700 600\n";

// The input lines with every "frame N" made frame change(N).
template <class Change>
std::string withFramesChanged(const std::string& lines, Change change) {
    std::string changed;
    size_t at = 0;
    while (at < lines.size()) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(at, end - at);
        if (line.rfind("frame ", 0) == 0) {
            const size_t number = line.find(' ', 6);
            line = "frame " + std::to_string(change(std::stoi(line.substr(6, number - 6)))) +
                   (number == std::string::npos ? "" : line.substr(number));
        }
        changed += line + "\n";
        at = end + 1;
    }
    return changed;
}

// The input lines with every "frame N" moved on by that many frames.
inline std::string framesLater(const std::string& lines, int frames) {
    return withFramesChanged(lines, [frames](int frame) { return frame + frames; });
}

// Plays the project's data as it is (playTheData) along the way in (input
// lines in frames of 50 ms) into a shift whose level runs its first frame in
// frame firstFrame, and then play.frames frames of the shift with the input
// lines and the shots, all counted from the shift's first frame: "frame 20"
// is the shift's twentieth frame after its first. The way in takes the same
// time with frames of 100 ms or of a length that divides 50 ms.
inline GameRun playAlongTheWayIn(const KeshTest::TempDir& dir, const std::string& name, const Play& play,
                                 const std::string& wayIn, int firstFrame) {
    auto inFrames = [&play](int frame) { return frame * 50 / play.stepMs; };
    const int first = inFrames(firstFrame);
    Play whole = play;
    whole.frames = first + play.frames;
    whole.input = withFramesChanged(wayIn, inFrames) + framesLater(play.input, first);
    whole.shots.clear();
    for (int frame : play.shots) whole.shots.push_back(first + frame);
    GameRun run = playTheData(dir, name, whole);
    std::map<int, KeshTest::RgbPicture> shots;
    for (auto& [frame, picture] : run.shots) shots[frame - first] = std::move(picture);
    run.shots = std::move(shots);
    return run;
}

// Plays the ward's first shift (playAlongTheWayIn) from the saved profile
// of a player who has finished episode 1 (kAfterTheFirstEpisode, written
// under dir; the opening story seen), in episode 2.
inline GameRun playTheShift(const KeshTest::TempDir& dir, const std::string& name, const Play& play) {
    writeSavedProfile(dir, kAfterTheFirstEpisode, kWardOpeningSeen);
    return playAlongTheWayIn(dir, name, play, kIntoTheShift, kShiftsFirstFrame);
}

// Plays a new player's start into the first shift of episode 1
// (playAlongTheWayIn).
inline GameRun playTheFirstShift(const KeshTest::TempDir& dir, const std::string& name, const Play& play) {
    return playAlongTheWayIn(dir, name, play, kIntoTheFirstShift, kFirstShiftsFirstFrame);
}

// The same for that many frames of the shift (of stepMs) with the input
// lines.
inline GameRun playTheShift(const KeshTest::TempDir& dir, const std::string& name, int frames,
                            const std::string& input = "", int stepMs = 50) {
    Play play;
    play.frames = frames;
    play.input = input;
    play.stepMs = stepMs;
    return playTheShift(dir, name, play);
}

// Plays the shift (playTheShift) with the input lines up to the last of the
// shots, a table whose entries name their shift frames in "frame", in
// frames of stepMs; the run keeps each shot's picture.
template <class Shot, size_t N>
GameRun playTheShiftForShots(const KeshTest::TempDir& dir, const std::string& input, const Shot (&shots)[N],
                             int stepMs = 50) {
    Play play;
    play.frames = shots[N - 1].frame;
    play.input = input;
    play.stepMs = stepMs;
    for (const Shot& s : shots) play.shots.push_back(s.frame);
    return playTheShift(dir, "shift", play);
}

// The fields of the profile of a player who won the ward's first star in
// episode 2 (playTheShift's start, the lamp's 100 points, the result's
// continue) and whom the map has shown the ward's second day open: day 3 of
// the episode, past its challenge day 2; the day played is still selected.
// The star's 50 of money, the dispensers introduced and the first day's
// record.
inline const std::string kAfterTheFirstShift =
    "_unlockedEpisode = 2, _unlockedShift = 3, _episodeId = 2, _shiftId = 1, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
    "m = { [\"\"] = 50 }, seenIntroductionObjects = { \"ward_pills\", \"ward_water\" }, " +
    episodeRecordsAfterTheFirst("{ hhs = 100, hssa = 1, ntsf = 1, sua = true }, { sua = true }, { sua = true }");

// A later start from that profile (writeSavedProfile) into the ward's second
// shift, in frames of 100 ms: the branding, the overlay's PLAY (the map opens
// on the selected day's episode 2), a click on its day 3 and Return for its
// level start; the shift opens with its shop, which takes input from frame
// kSecondShopsFirstFrame.
inline const std::string kIntoTheSecondShift =
    "frame 188 click 512 175\nframe 206 click 512 280\nframe 210 key return\n";
constexpr int kSecondShopsFirstFrame = 245;

}  // namespace KeshE2E

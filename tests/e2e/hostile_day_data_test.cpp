// A day's hostile data is named once on stderr with its file and the
// fallback the game takes, and the game goes on: star scores that are no
// number of 0 or more or go down, a day without a usable one (it takes the
// nearest day's), star_scores.lua or minigames.lua that does not load (said
// once, with what the game does without it), a level's star values that
// do, a level's "values" that is no table, a missing level file, triggers
// that are no table, an empty table or of a name the room does not know, a
// room without its heroine, its waiting room or its seats, a treatment that
// does not exist or that no station offers, a product no dispenser gives,
// a story challenge that is no table or has a goal below 0, NaN or
// infinite, a room's music that no resource list has, a tray of no place,
// negative heart-drop times and close delays, a treatment's minigame that
// is no name, the minigames with nothing to tap or drag, targets that are
// no points or lie outside the panel, with no variations or with a game
// class the scripts lack, and an intro film with damaged pages. Each case
// is a copy of data/ with one mistake; most are played into the clinic's
// first shift as a new player enters it, a few seconds into its patients
// (frames of 50 ms), where a probe in its level script says the stars, the
// tray's size and the shift's length the level took; the map's minigame
// cases open its BALL GAME, the film's play the intro. The new player's
// profile is saved in each. Each case is a test of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"

namespace HostileDayData {

using KeshE2E::timesIn;

// The files that describe the clinic's first shift, as its notes begin.
#define SHIFT_FILES "script/rooms/clinic.lua, script/levels/clinic_1.lua: "

// The map's BALL GAME opened by a new player (the intro's click, Escape for
// the level start the map opens).
const char* const kBallGame = "frame 110 click 512 384\nframe 230 key escape\nframe 245 click 145 718\n";

struct Hostile {
    const char* file;  // in the data folder
    const char* from;
    const char* to;                        // nullptr: the file is removed (or replaced by the fixture)
    std::vector<std::string> lines;        // each expected on stderr exactly once
    const char* probe = nullptr;           // the probe's line as the shift starts, when checked
    const char* input = nullptr;           // the input lines; nullptr: into the clinic's first shift
    const char* fixture = nullptr;         // a file of the sources that takes the file's place
};

// A new player's first start, the intro film left to play.
const char* const kIntroFilm = "";

const char* const kDay1Stars = "starScores[1][1] = stars(10, 20, 30)";
const char* const kFirstPatient = "{ 1000, \"cold\" },";
const char* const kDay1Triggers = "shift {";

const Hostile kCases[] = {
    // Star scores: the file, the key, the score its star takes.
    {"script/star_scores.lua", kDay1Stars, "starScores[1][1] = stars(10, 0/0, 'many')",
     {"script/star_scores.lua: starScores[1][1].expert is nan, not a number of 0 or more; star 2 takes 20 points.\n",
      "script/star_scores.lua: starScores[1][1].mega is the string \"many\", not a number of 0 or more; star 3 takes "
      "30 points.\n"},
     "probe: stars 10 20 30, tray 3, shift 44000 ms"},
    {"script/star_scores.lua", kDay1Stars, "starScores[1][1] = stars(-5, nil, 30)",
     {"script/star_scores.lua: starScores[1][1].target is -5, not a number of 0 or more; star 1 takes 10 points.\n",
      "script/star_scores.lua: starScores[1][1].expert is nil, not a number of 0 or more; star 2 takes 20 points.\n"},
     "probe: stars 10 20 30, tray 3, shift 44000 ms"},
    {"script/star_scores.lua", kDay1Stars, "starScores[1][1] = stars(30, 20, 10)",
     {"script/star_scores.lua: starScores[1][1].expert is 20, below star 1's 30; star 2 takes 60 points.\n",
      "script/star_scores.lua: starScores[1][1].mega is 10, below star 2's 60; star 3 takes 90 points.\n"},
     "probe: stars 30 60 90, tray 3, shift 44000 ms"},
    // A day without a usable score takes the nearest day's, of its episode
    // or the next; without star scores at all, the stars take 10, 20, 30.
    {"script/star_scores.lua", kDay1Stars, "starScores[1][1] = stars(0/0, 0/0, 0/0)",
     {"script/star_scores.lua: starScores[1][1] has no score that is a number of 0 or more; its stars take the 15, "
      "30 and 45 points of starScores[1][2].\n"},
     "probe: stars 15 30 45, tray 3, shift 44000 ms"},
    {"script/star_scores.lua", kDay1Stars, "starScores[1][1] = 5",
     {"script/star_scores.lua: starScores[1][1] is 5, not a table of the day's star scores; its stars take the 15, "
      "30 and 45 points of starScores[1][2].\n"},
     "probe: stars 15 30 45, tray 3, shift 44000 ms"},
    {"script/star_scores.lua", "-- The ward plays episodes 2 to 6", "starScores[1] = nil\n--",
     {"script/star_scores.lua: starScores[1][1] is nil, not a table of the day's star scores; its stars take the "
      "100, 120 and 135 points of starScores[2][1].\n"},
     "probe: stars 100 120 135, tray 3, shift 44000 ms"},
    {"script/star_scores.lua", "starScores = {}", "starScores = {",
     {"Lua error: script/star_scores.lua:7: unexpected symbol near 'for'; every day's stars take 10, 20 and 30 "
      "points\n"},
     "probe: stars 10 20 30, tray 3, shift 44000 ms"},
    // A level's own star values below 0 or below the star before are left
    // out; one that is no number too.
    {"script/levels/clinic_1.lua", kDay1Triggers,
     "levelDesc.values.star2Score = -5\nlevelDesc.values.star3Score = 0/0\nshift {",
     {SHIFT_FILES "the value \"star2Score\" makes star 2 take -5 points, below star 1's 10; it is left out, and star "
                  "2 takes the 20 of starScores\n",
      SHIFT_FILES "the level's value \"values.star3Score\" is nan, not a number; it is left out (the default is 30)\n"},
     "probe: stars 10 20 30, tray 3, shift 44000 ms"},
    // The day's triggers.
    {"script/levels/clinic_1.lua", nullptr, nullptr,
     {"script/levels/clinic_1.lua: no such file, the level of the shift; the shift is played as "
      "script/rooms/clinic.lua describes the room alone\n"}},
    {"script/levels/clinic_1.lua", kDay1Triggers, "levelDesc.triggers = 5\nlocal unused = {",
     {SHIFT_FILES "\"triggers\" is 5, not a table of the day's triggers; the day has none\n"},
     "probe: stars 10 20 30, tray 3, shift 20000 ms"},
    {"script/levels/clinic_1.lua", kDay1Triggers, "levelDesc.triggers = {}\nlocal unused = {",
     {SHIFT_FILES "\"triggers\" is an empty table: the day brings no patients, and its shift ends with its clock\n"},
     "probe: stars 10 20 30, tray 3, shift 20000 ms"},
    {"script/levels/clinic_1.lua", kDay1Triggers, "levelDesc.values = 5\nshift {",
     {SHIFT_FILES "\"values\" is 5, not a table of the level's tuned values; every value takes its default\n"},
     "probe: stars 10 20 30, tray 3, shift 24000 ms"},
    {"script/levels/clinic_1.lua", kFirstPatient, "{ 1000, \"cold\", trigger = \"patiant\" },",
     {SHIFT_FILES "\"triggers[1]\" is the trigger \"patiant\", which neither the room's \"triggerNames\" (patient) "
                  "nor the level knows; it is left out\n"},
     "probe: stars 10 20 30, tray 3, shift 43000 ms"},
    // What the triggers' patients need of the room.
    {"script/room_kit.lua", "{ name = \"hero\", class = \"Hero\"", "{ name = \"heroine\", class = \"Hero\"",
     {SHIFT_FILES "the room has no heroine (\"hero\", or the \"gameplayCharacterId\") to treat the patients the "
                  "day's triggers bring; nobody treats them\n"}},
    {"script/room_kit.lua", "name = \"enter_queue\", class = \"QueueStation\"",
     "name = \"waiting\", class = \"QueueStation\"",
     {SHIFT_FILES "the room has no queue station \"enter_queue\" for the patients the day's triggers bring; they "
                  "wait nowhere\n"}},
    {"script/room_kit.lua", "positions = { { room.seat .. \"1\", room.seat .. \"2\", room.seat .. \"3\" } }",
     "positions = { { \"chair7\" } }",
     {SHIFT_FILES "a queue's place is \"chair7\", which no object of the room is named; the queue has no such seat\n",
      SHIFT_FILES "the queue of \"enter_queue\" has no seat (its \"positions\" give no point and name no object of "
                  "the room); the patients the day's triggers bring wait nowhere\n"}},
    {"script/rooms/clinic.lua", "{ \"cold\", { \"checkup\" } },", "{ \"cold\", { \"chekup\" } },",
     {SHIFT_FILES "a patient comes for the treatment \"chekup\", which the level's \"treatments\" does not describe; "
                  "she asks for it as a product\n"}},
    {"script/rooms/clinic.lua", "treatmentStation(\"clinic\", \"xray\", 1200, 500, \"xray\",",
     "treatmentStation(\"clinic\", \"xray\", 1200, 500, \"scan\",",
     {SHIFT_FILES "a patient comes for the treatment \"xray\", which no station of the room offers; nobody can "
                  "treat her for it\n"}},
    {"script/rooms/clinic.lua", "ingredientDispenser(\"clinic\", \"water\", 1640, \"#water\"),", "",
     {SHIFT_FILES "the treatment \"medicine\" asks for the product \"#water\", which no dispenser or other object of "
                  "the room gives; nobody can bring it\n"}},
    // The shift's challenge.
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = 5",
     {"Error: " SHIFT_FILES "the challenge entry storyChallenges[1][1] is 5, not a table; the shift has no "
                            "challenge.\n"}},
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = { class = \"QuickBonusesChallenge\", goal = -5 }",
     {SHIFT_FILES "the challenge STORY_CHALLENGE1_1 has the goal -5 (-5 for this difficulty), not a number of 0 or "
                  "more; it is left out, and the goal is 1.\n"}},
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = { class = \"QuickBonusesChallenge\", goal = 1/0 }",
     {SHIFT_FILES "the challenge STORY_CHALLENGE1_1 has the goal inf (inf for this difficulty), not a number of 0 or "
                  "more; it is left out, and the goal is 1.\n"}},
    {"script/challenges.lua", "storyChallenges[1][1] = { class = \"ScoreChallenge\", scoreLevel = 2 }",
     "storyChallenges[1][1] = { class = \"QuickBonusesChallenge\", goal = { 0/0, 0/0, 0/0 } }",
     {SHIFT_FILES "the challenge STORY_CHALLENGE1_1 has the goal a table (nan for this difficulty), not a number of 0 "
                  "or more; it is left out, and the goal is 1.\n"}},
    // The room's music, which no resource list has.
    {"resources/sounds.lua", "MUSIC_clinic = { class = \"Stream\", id = \"MUSIC_clinic\"",
     "MUSIC_clinik = { class = \"Stream\", id = \"MUSIC_clinik\"",
     {SHIFT_FILES "the music \"clinic\" has no entry \"MUSIC_clinic\" in the section \"music\" of "
                  "resources/resources.lua, resources/sounds.lua; the room plays no music\n"}},
    // The room's tuned values.
    {"script/room_kit.lua", "traySize = 3", "traySize = 0",
     {SHIFT_FILES "the value \"traySize\" is 0, not a tray of 1 place or more; the tray keeps its 3\n"},
     "probe: stars 10 20 30, tray 3, shift 44000 ms"},
    {"script/room_kit.lua", "closeDelay = 20000", "closeDelay = -20000",
     {SHIFT_FILES "the value \"closeDelay\" is -20000, below 0; 0 is used\n"},
     "probe: stars 10 20 30, tray 3, shift 24000 ms"},
    {"script/room_kit.lua", "heartDropTime = 2500", "heartDropTime = -2500",
     {SHIFT_FILES "the value \"heartDropTime\" is -2500, below 0; 0 is used\n"}},
    // Minigames: a step's minigame that is no name, games with nothing to
    // tap or drag (said with the line of their table as the scripts load).
    {"script/rooms/clinic.lua", "checkup = { duration = 1500,", "checkup = { minigame = 5, duration = 1500,",
     {SHIFT_FILES "the treatment \"checkup\" has the minigame 5, not the name of one; it is plain work\n"}},
    {"script/minigames.lua", "targets = { { 200, 110 }, { 330, 60 }, { 300, 240 } } })", "targets = {} })",
     {": the minigame \"Splinters\" has no targets; it is won as it opens\n"}},
    // Targets that are no points, or lie outside the game's panel, which
    // nobody could click.
    {"script/minigames.lua", "targets = { { 200, 110 }, { 330, 60 }, { 300, 240 } } })",
     "targets = { { \"200\", 110 }, { 330, 60 }, 7 } })",
     {": the minigame \"Splinters\" has the target 1 { \"200\", 110 }, not a point of two numbers; it is left out\n",
      ": the minigame \"Splinters\" has the target 3 7, not a point of two numbers; it is left out\n"}},
    {"script/minigames.lua", "targets = { { 170, 150 }, { 280, 195 }, { 390, 145 } } })",
     "targets = { { 170, 150 }, { 280, 195 }, { 700, 145 } } })",
     {": the minigame \"Blisters\" has the target 3 at 700, 145, outside its panel of 560 x 336; it is left out\n"}},
    {"script/minigames.lua", "targets = { { 280, 255 } } })", "targets = { { 280, 0/0 } } })",
     {": the minigame \"Thermometer\" has the target 1 { 280, nan }, not a point of two numbers; it is left out\n",
      ": the minigame \"Thermometer\" has no targets; it is won as it opens\n"}},
    {"script/minigames.lua", "tool = \"syringe\", home = { 460, 290 },", "home = { 460, 290 },",
     {": the minigame \"Injection\" has no tool (a \"tool\" picture and its \"home\"); it is won as it opens\n"}},
    {"script/minigames.lua", "targets = { { 280, 255 } } })", "targets = {} })",
     {": the minigame \"Thermometer\" has no targets; it is won as it opens\n"}},
    {"script/minigames.lua", "RandomGame = explainedOnFirstPlay(\"balls\", function()",
     "RandomGame = { variations = {} }\nlocal unused = explainedOnFirstPlay(\"balls\", function()",
     {"Minigame \"RandomGame\": \"variations\" is an empty table, not a table of the games to play; without a time "
      "limit the game closes as lost as it starts.\n"},
     nullptr, kBallGame},
    {"script/minigames.lua", "return { className = \"RandomGame\", size", "return { className = \"RandomGam\", size",
     {"Minigame \"RandomGame\": its game's \"className\" is the string \"RandomGam\", which is no class the scripts "
      "define; its texts are \"RandomGame\"'s.\n"},
     nullptr, kBallGame},
    {"script/minigames.lua", "-- The minigames: the container", "= -- The minigames: the container",
     {"Lua error: script/minigames.lua:1: unexpected symbol near '='; no minigame opens: a treatment's minigame "
      "counts as done, and the map's endless game stays shut\n"}},
    // The intro film with damaged pages, as fuzzing found them in tunes: it
    // is skipped, and the intro goes on to the arrival.
    {"video/intro_leaves_falling.ogv", nullptr, nullptr,
     {"Error: the video video/intro_leaves_falling.ogv is a damaged file (bytes that are no page at byte 4297); it is "
      "skipped.\n"},
     nullptr, kIntroFilm, "tests/audio/data/ogg-negative-page.ogg"},
    {"video/intro_leaves_falling.ogv", nullptr, nullptr,
     {"Error: the video video/intro_leaves_falling.ogv is a damaged file (a page whose checksum is wrong at byte "
      "4297); it is skipped.\n"},
     nullptr, kIntroFilm, "tests/audio/data/ogg-negative-page-full.ogg"},
};

// A case as the test's name shows it: the file and what it holds.
void PrintTo(const Hostile& hostile, std::ostream* out) {
    *out << hostile.file << ": " << (hostile.to ? hostile.to : hostile.fixture ? hostile.fixture : "removed");
}

// Says, as the shift starts, what the level took: its stars, the heroine's
// tray's size and the shift's length.
const char* const kProbe = R"(
local probedStart = levelDesc.onShiftStarted
levelDesc.onShiftStarted = function(self)
    if probedStart then probedStart(self) end
    local tray = hero and self:getTray(hero)
    io.stderr:write(string.format("probe: stars %d %d %d, tray %s, shift %d ms\n", self.star1Score, self.star2Score,
                                  self.star3Score, tray and tostring(tray.maxSize) or "none", self.levelDuration))
end
)";

// The game's stderr on the data with the mistake.
std::string stderrWith(const Hostile& hostile) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::copyData(dir);
    const std::string path = data + "/" + hostile.file;
    if (hostile.to)
        KeshE2E::replaceIn(path, hostile.from, hostile.to);
    else if (hostile.fixture)
        std::filesystem::copy_file(KeshTest::sourceDir() + "/" + hostile.fixture, path,
                                   std::filesystem::copy_options::overwrite_existing);
    else
        std::filesystem::remove(path);
    if (hostile.probe) KeshTest::writeFile(data + "/script/levels/clinic_1.lua",
                                           KeshTest::readFile(data + "/script/levels/clinic_1.lua") + kProbe);
    // Six seconds of the shift: its first two patients have come in.
    const int frames = hostile.input ? 300 : KeshE2E::kFirstShiftsFirstFrame + 120;
    const std::string input = dir.path() + "/input.txt";
    KeshTest::writeFile(input, std::string(hostile.input ? hostile.input : KeshE2E::kIntoTheFirstShift.c_str()) +
                                   "frame " + std::to_string(frames + 70) + " close\n");
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(),
        {"--headless", "--fixed-step", "50", "--frames", std::to_string(frames), "--input", input}, data,
        {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The new player's profile is saved as ever.
    EXPECT_NE(KeshE2E::savedText(KeshE2E::savedPlayersFile(dir)).find("currentPlayer"), std::string::npos) << r.err;
    return r.err;
}

class HostileDayDataEndToEnd : public testing::TestWithParam<Hostile> {};

TEST_P(HostileDayDataEndToEnd, IsNamedOnceWithItsFallback) {
    const Hostile& c = GetParam();
    const std::string err = stderrWith(c);
    const std::string what = std::string(c.file) + ": " + (c.to ? c.to : c.fixture ? c.fixture : "removed") + "\n" + err;
    size_t gameLines = 0;
    for (const std::string& line : c.lines) {
        EXPECT_EQ(timesIn(err, line), 1u) << line << "\n" << what;
        if (line[0] == ':') ++gameLines;
    }
    // A game's table is named with the file and line it stands at.
    if (gameLines > 0) {
        EXPECT_EQ(timesIn(err, "script/minigames.lua:"), gameLines) << what;
    }
    if (c.probe) {
        EXPECT_EQ(timesIn(err, std::string(c.probe) + "\n"), 1u) << what;
    }
    // Nothing else is said but the probe, and the game goes on.
    EXPECT_EQ(timesIn(err, "\n"), c.lines.size() + (c.probe ? 1 : 0)) << what;
    EXPECT_EQ(err.find("[message box]"), std::string::npos) << what;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDayDataEndToEnd, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Hostile>& info) {
                             return "case" + std::to_string(info.index);
                         });

#undef SHIFT_FILES

}  // namespace HostileDayData

// A level script's hostile ways, each in a copy of data/ whose clinic's
// first shift runs it in a "fireTrigger" hook of its own at the day's
// first patient: a loop, plain or inside a coroutine, the real debug
// library asked of a native library (through package.loadlib, or require
// along package.cpath), a userdata whose "__gc" loops (newproxy, or the
// metatable of an io file, asked for or reached through the file's
// "__index"), a dialog or a scene that lists itself among its components.
// Each is named once on stderr with the script's file and line, and the
// day goes on: a stopped hook stops only itself, and the room's and the
// level's other "fireTrigger" hooks are called for each of the day's first
// three patients (a probe in the level says so), the run ends with its normal
// exit code and no sanitizer report. Frames of 50 ms; the cases run side
// by side.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace HostileScripts {

using KeshE2E::timesIn;

// The game's own limit, which the tests' runs otherwise raise (see
// tests/support/test_main.cpp).
constexpr int kGameLimitSeconds = 5;

// The level's line the hostile code starts on (the level's own lines, the
// probe's, then the hook's).
struct Hostile {
    const char* what;
    const char* code;  // run in the level's "fireTrigger" at its first patient
    int line;          // of the code, counted from its first line
    const char* said;  // after "script/levels/clinic_1.lua:LINE: ", on one line, once
};

const Hostile kCases[] = {
    {"a loop inside a coroutine", "local co = coroutine.create(function()\n    while true do end\nend)\ncoroutine.resume(co)",
     2, "ran for more than 0.5 seconds and was stopped\n"},
    {"the debug library from a native library",
     "local open = package.loadlib('liblua5.1.so.0', 'luaopen_debug')\nopen().sethook()\nwhile true do end", 1,
     "package.loadlib is not given to the game's scripts: a native library could take the script limit away\n"},
    {"the debug library through require",
     "package.loaded.debug, package.cpath = nil, 'liblua5.1.so.0'\nrequire('debug').sethook()\nwhile true do end", 2,
     "no native module: the game's scripts load no native libraries"},
    {"a loop in a userdata's __gc",
     "local u = newproxy(true)\ngetmetatable(u).__gc = function() while true do end end\nu = nil\ncollectgarbage()",
     1, "newproxy is not given to the game's scripts: a loop in its \"__gc\" could not be stopped\n"},
    {"a loop of its own", "while true do end", 1, "ran for more than 0.5 seconds and was stopped\n"},
    {"a loop in an io file's __gc",
     "getmetatable(io.stderr).__gc = function() while true do end end\nio.open('script/Application.lua')\ncollectgarbage()", 1,
     "attempt to index a nil value\n"},
    {"a loop in an io file's __gc through its __index",
     "io.stderr.__index.__gc = function() while true do end end\nio.open('script/Application.lua')\ncollectgarbage()",
     1, "attempt to index field '__index' (a nil value)\n"},
    {"a dialog among its own components",
     "dialogs.loop = { class = \"Dialog\" }\ndialogs.loop.components = { dialogs.loop }\n"
     "Kesh.getScene(\"game\"):createDialog(\"loop\")",
     3, ": a component table that is the setup table of the node or of an ancestor is left out.\n"},
    {"a scene among its components' components",
     "scenes.loop = { class = \"Scene\" }\n"
     "scenes.loop.components = { { class = \"Dialog\", components = { { class = \"Dialog\", components = { "
     "scenes.loop } } } } }\nKesh.createScene(\"loop\")",
     3, ": a component table that is the setup table of the node or of an ancestor is left out.\n"},
};

// Says each patient's trigger; then, at the first, runs the hostile code.
std::string levelAddition(const Hostile& hostile) {
    return R"(
local patients = 0
addHook("fireTrigger", function(self, name)
    if name ~= "patient" then return end
    patients = patients + 1
    io.stderr:write("probe: patient " .. patients .. "\n")
end)
local hostile = false
addHook("fireTrigger", function(self, name)
    if name ~= "patient" or hostile then return end
    hostile = true
)" + std::string(hostile.code) +
           "\nend)\n";
}

// Plays the clinic's first shift for that many frames of 50 ms, from a
// copy of data/ (in dir) whose level script ends with the addition, under
// a script limit of that many seconds; more options of the game's command
// line too. The level's text before the addition is `before`.
KeshTest::RunResult playTheFirstShiftWith(const KeshTest::TempDir& dir, const std::string& addition, int shiftFrames,
                                          const std::string& limitSeconds, std::string* before = nullptr,
                                          const std::vector<std::string>& more = {}) {
    const std::string data = KeshE2E::copyData(dir);
    const std::string level = data + "/script/levels/clinic_1.lua";
    const std::string text = KeshTest::readFile(level);
    if (before) *before = text;
    KeshTest::writeFile(level, text + addition);
    const int frames = KeshE2E::kFirstShiftsFirstFrame + shiftFrames;
    const std::string input = dir.path() + "/input.txt";
    KeshTest::writeFile(input, KeshE2E::kIntoTheFirstShift + "frame " + std::to_string(frames + 70) + " close\n");
    std::vector<std::string> args = {"--headless", "--fixed-step", "50", "--frames", std::to_string(frames),
                                     "--input", input};
    args.insert(args.end(), more.begin(), more.end());
    return KeshTest::runProgram(KeshTest::gameExecutable(), args, data,
                                {"XDG_DATA_HOME=" + dir.path() + "/xdg", "KESH_SCRIPT_TIME_LIMIT=" + limitSeconds},
                                KeshE2E::kHangGuardSeconds);
}

struct HostileRun {
    std::string err;
    int exitCode = -1;
    int firstLine = 0;  // of the hostile code in the level
};

HostileRun runWith(const Hostile& hostile) {
    KeshTest::TempDir dir;
    const std::string addition = levelAddition(hostile);
    std::string before;
    // Ten seconds of the shift: its first three patients have come in.
    const KeshTest::RunResult r = playTheFirstShiftWith(dir, addition, 200, "0.5", &before);
    HostileRun run;
    run.firstLine = static_cast<int>(timesIn(before + addition.substr(0, addition.find(hostile.code)), "\n")) + 1;
    run.err = r.err;
    run.exitCode = r.exitCode;
    return run;
}

TEST(HostileScriptsEndToEnd, EachIsNamedOnceAndTheDayGoesOn) {
    std::vector<std::future<HostileRun>> runs;
    for (const Hostile& c : kCases) runs.push_back(std::async(std::launch::async, runWith, c));
    for (size_t i = 0; i < runs.size(); ++i) {
        const Hostile& c = kCases[i];
        const HostileRun run = runs[i].get();
        SCOPED_TRACE(std::string(c.what) + "\n" + run.err);
        EXPECT_EQ(run.exitCode, 0);
        // "FILE:LINE: ...", or a node's setup named as "Dialog (FILE:LINE, in
        // the blueprint dialogs.loop): ...".
        const std::string line = "script/levels/clinic_1.lua:" + std::to_string(run.firstLine + c.line - 1);
        const bool ofSetup = timesIn(run.err, line + ": ") == 0;
        const std::string where = line + (ofSetup ? ", in the blueprint " : ": ");
        EXPECT_EQ(timesIn(run.err, where), 1u) << where;
        EXPECT_EQ(timesIn(run.err, c.said), 1u);
        const size_t at = run.err.find(where);
        ASSERT_NE(at, std::string::npos);
        const size_t lineEnd = run.err.find('\n', at);
        EXPECT_NE(run.err.substr(at, lineEnd - at + 1).find(c.said), std::string::npos) << "on the named line";
        for (int patient = 1; patient <= 3; ++patient)
            EXPECT_EQ(timesIn(run.err, "probe: patient " + std::to_string(patient) + "\n"), 1u) << patient;
        // Nothing else is said.
        EXPECT_EQ(timesIn(run.err, "\n"), 4u);
    }
}


// Honest work is not stopped: the limit counts the script's own processor
// time, which the machine's load does not stretch (the watchdog's unit
// test shows it with every core busy). The clinic's first shift starts
// with three hundred patients brought in by its level script (about a
// second of processor time under the sanitizers), under the game's own
// limit, on the machine as loaded as it is.
TEST(HostileScriptsEndToEnd, AHeavyLevelSetUpRunsUnderTheGamesOwnLimit) {
    KeshTest::TempDir dir;
    const KeshTest::RunResult r = playTheFirstShiftWith(dir, R"(
addHook("onShiftStarted", function(self)
    local kinds, brought = { "cold", "sprain", "fall" }, 0
    for i = 1, 300 do
        self:fireTrigger("patient", { kind = kinds[i % 3 + 1] })
        brought = brought + 1
    end
    io.stderr:write("probe: " .. brought .. " patients brought in\n")
end)
)",
                                                        5, std::to_string(kGameLimitSeconds));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "probe: 300 patients brought in\n");
}

// A level's hook that loops calling into the room, bringing patients in
// at the shift's start without end: the hook is the callback stopped, named
// at its own line, not the room's trigger handler it was calling when the
// time ran out. That handler goes on working: the day's first three
// patients (1, 4 and 9 seconds into the shift) come in after the stop. The
// room numbers its patients as they come in; most of the crowd, and some
// of those three, walk out again at once, so the highest number seen is
// read after every frame.
TEST(HostileScriptsEndToEnd, ALevelHookThatLoopsIntoTheRoomIsTheOneStopped) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    const char* const highestSeen =
        "(function() for n in patients():gmatch('patient(%d+):') do "
        "highest = math.max(highest or 0, tonumber(n)) end return highest or 0 end)()";
    KeshE2E::Watch watch{.values = {{"highest", highestSeen}}, .offset = KeshE2E::kFirstShiftsFirstFrame};
    for (int frame = 0; frame <= 200; ++frame) watch.frames.push_back(frame);
    KeshE2E::observe(dir, play, watch);
    std::string before;
    const KeshTest::RunResult r = playTheFirstShiftWith(dir, R"(
addHook("onShiftStarted", function(self)
    while true do self:fireTrigger("patient", { kind = "cold" }) end
end)
)",
                                                        200, "0.5", &before, play.options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string line = "script/levels/clinic_1.lua:" + std::to_string(timesIn(before, "\n") + 3);
    // "Lua error: FILE:LINE: ...", and nothing else.
    const size_t said = r.err.find(": ");
    EXPECT_EQ(said == std::string::npos ? r.err : r.err.substr(said + 2),
              line + ": ran for more than 0.5 seconds and was stopped\n");
    const KeshE2E::Observed seen = KeshE2E::observed(r.out);
    const int brought = seen.number(0, "highest");
    EXPECT_GT(brought, 3);
    EXPECT_EQ(seen.number(200, "highest"), brought + 3);
}

}  // namespace HostileScripts

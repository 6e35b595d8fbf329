// The executable driven by input files, and two instances of one game.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_data.h"

namespace {

using KeshTest::TempDir;
namespace fs = std::filesystem;

TEST(InputFileEndToEnd, ACloseInTheFileEndsTheRun) {
    TempDir dir;
    // The project's scene and scenes, the first one current, in a window
    // of 256 x 192 pixels.
    const std::string data =
        KeshE2E::projectData(dir, {.scripts = {"script/scene.lua", "script/scenes.lua"}});
    const std::string input = dir.write("input.txt",
                                        "# click around, type, then close the window\n"
                                        "frame 1 mousemove 128 96\n"
                                        "frame 2 lbuttondown 128 96\n"
                                        "frame 3 lbuttonup 128 96\n"
                                        "frame 3 char hello\n"
                                        "frame 4 key return\n"
                                        "frame 4 wheel -2\n"
                                        "frame 5 close\n");
    // No frame limit: only the input file can end this run.
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--input", input, "--fixed-step", "16"},
                                  data, {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(InputFileEndToEnd, ABadInputFileStopsTheProgramBeforeItStarts) {
    TempDir dir;
    const std::string data = KeshE2E::copyData(dir);
    struct Case {
        const char* text;
        std::string expected;
    };
    const std::string bad = dir.path() + "/bad.txt";
    const Case cases[] = {
        {"frame 1 close\nframe 2 jump\n", "kesh-game: " + bad + ":2: unknown event 'jump'\n"},
        {"frame 1 key hyperspace\n", "kesh-game: " + bad + ":1: unknown key 'hyperspace'\n"},
    };
    for (const Case& c : cases) {
        KeshTest::writeFile(bad, c.text);
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--input", bad}, data, {}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.expected);
    }
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--input", dir.path() + "/missing.txt"},
                                  data, {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("missing.txt: cannot read the input file"), std::string::npos) << r.err;
    // A folder is no input file either.
    r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--input", dir.path()}, data, {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "kesh-game: " + dir.path() + ": cannot read the input file (Is a directory)\n");
}

// While the window is minimized the program runs no frames, but the idle
// passes count for the frame limit and the input file: the run ends, and a
// restore in the file comes, after which frames run again.
TEST(InputFileEndToEnd, AMinimizedRunEndsAndTheRestoreInItsInputFileComes) {
    TempDir dir;
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/scenes.lua", "script/ticks.lua"}});
    // Each frame the game tree runs prints its number.
    KeshTest::writeFile(data + "/script/ticks.lua",
                        "local n = 0\n"
                        "gameTree:addChild({ class = 'GameNode', onTick = function() n = n + 1 print(n) end })\n");
    const std::string altReturn = "frame 5 keydown alt\nframe 5 key return\nframe 5 keyup alt\n";
    struct Case {
        const char* what;
        std::string input;
        int framesRun;  // of the 60 counted
    };
    const Case cases[] = {
        {"minimized for good", "frame 5 minimize\n", 5},
        {"minimized, then restored", "frame 5 minimize\nframe 8 restore\n", 5 + 52},
        {"full screen, then another program", altReturn + "frame 6 deactivate\n", 6},
        {"full screen, another program, then back", altReturn + "frame 6 deactivate\nframe 9 activate\n", 6 + 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = dir.write("input.txt", c.input);
        // A minimized run used to wait for ever: a short guard.
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--fixed-step", "16", "--frames", "60", "--input", input}, data,
                                      {}, 120);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        int last = 0;
        std::istringstream lines(r.out);
        for (int n = 0; lines >> n;) last = n;
        EXPECT_EQ(last, c.framesRun) << r.out;
    }
}

// Whether the process listens on a local socket, whichever address the
// engine gave it: a socket file in the instance folder, or an abstract name
// where that path would not fit a socket address (a deep folder).
bool listensOnALocalSocket(int pid) {
    std::set<std::string> inodes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind("socket:[", 0) == 0) inodes.insert(target.substr(8, target.size() - 9));
    }
    // /proc/net/unix: "Num RefCount Protocol Flags Type St Inode Path"; the
    // flag 0x10000 marks a listening socket.
    std::istringstream table(KeshTest::readFile("/proc/net/unix"));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string num, refs, protocol, flags, type, state, inode;
        if (!(fields >> num >> refs >> protocol >> flags >> type >> state >> inode)) continue;
        if ((std::stoul(flags, nullptr, 16) & 0x10000u) && inodes.count(inode)) return true;
    }
    return false;
}

TEST(InputFileEndToEnd, ASecondInstanceWakesTheFirstAndStops) {
    TempDir dir;
    const std::string data = KeshE2E::copyData(dir,
                                      "return { { name = 'Application', gameId = 'KeshEndToEndSingle' },"
                                      "         { name = 'CheckInstance' }, { name = 'GameTree' },"
                                      "         { name = 'GameWindow', width = 640, height = 480, fullScreen = false },"
                                      "         { name = 'InputHandler' }, { name = 'Renderer' },"
                                      "         { name = 'TaskManager', maxFps = 60 } }");
    // The observer, called after every frame the first instance runs with
    // the number of the pass of its loop (minimized passes count too),
    // writes the numbers so far.
    const std::string frames = dir.path() + "/frames.txt";
    const std::string observer = dir.write("observe.lua", "local seen = {}\n"
                                                          "return function(pass)\n"
                                                          "    seen[#seen + 1] = pass\n"
                                                          "    local f = io.open('" + frames + ".new', 'w')\n"
                                                          "    f:write(table.concat(seen, ' ')) f:close()\n"
                                                          "    os.rename('" + frames + ".new', '" + frames + "')\n"
                                                          "end\n");
    const auto framesRun = [&frames] {
        std::vector<int> numbers;
        std::istringstream text(KeshTest::readFile(frames));
        for (int n = 0; text >> n;) numbers.push_back(n);
        return numbers;
    };
    const std::string runtime = dir.path() + "/runtime";
    KeshTest::makeDirs(runtime);
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime};
    // Minimized after its first frame, the first instance idles: its third
    // pass writes the picture it presented last. Without a frame limit it
    // stays so until the second start restores it.
    const std::string idle = dir.path() + "/idle.png";
    const std::string input = dir.write("minimize.txt", "frame 1 minimize\nframe 3 screenshot " + idle + "\n");

    KeshTest::RunResult second;
    const auto first = KeshTest::runProgram(
        KeshTest::gameExecutable(), {"--headless", "--input", input, "--observe", observer}, data, env,
        KeshE2E::kHangGuardSeconds, [&](int pid) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(KeshE2E::kHangGuardSeconds);
            const auto waitFor = [&deadline](const std::function<bool()>& done) {
                while (!done() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return done();
            };
            // The third pass done: the window minimized, and no frame run
            // after the first.
            if (waitFor([&] { return listensOnALocalSocket(pid) && fs::exists(idle); })) {
                EXPECT_EQ(framesRun(), std::vector<int>{1}) << "the minimized first instance went on running frames";
                // The second start hands over its command line, restores
                // the first instance's window and stops.
                second = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--seed", "2"}, data, env,
                                              KeshE2E::kHangGuardSeconds);
                EXPECT_TRUE(waitFor([&] { return framesRun().size() >= 2; })) << "the restored first instance runs frames";
            } else {
                ADD_FAILURE() << "the first instance never listened for a second start, or never went idle";
            }
            kill(pid, SIGTERM);
        });
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "");
}

}  // namespace

// SIGINT and SIGTERM always end the game, also one that never comes back to
// its message queue to take the signal through its shutdown (here a script
// that never returns, as a lost display or an endless loop leaves it): the
// first signal gives the shutdown 20 seconds, a second one of either kind
// ends the game at once. The cases run side by side.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_data.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    std::vector<int> signals;  // sent a tenth of a second apart
    int exitCode;
    const char* says;
};

const Case kCases[] = {
    {"one signal, then the deadline", {SIGTERM}, 128 + SIGTERM,
     "kesh-game: still running 20 s after a stop signal; it ends now, without its shutdown\n"},
    {"Ctrl+C, then a termination", {SIGINT, SIGTERM}, 128 + SIGTERM,
     "kesh-game: a second stop signal came; it ends now, without its shutdown\n"},
    {"Ctrl+C twice", {SIGINT, SIGINT}, 128 + SIGINT,
     "kesh-game: a second stop signal came; it ends now, without its shutdown\n"},
};

KeshTest::RunResult runStuck(const Case& c) {
    KeshTest::TempDir dir;
    const std::string data =
        KeshE2E::projectData(dir, {.scripts = {"script/scene.lua", "script/scenes.lua", "script/stuck.lua"}});
    // The script leaves a mark in the game's folder, then never returns.
    KeshTest::writeFile(data + "/script/stuck.lua",
                        "local mark = io.open('stuck', 'w') mark:close()\nwhile true do end\n");
    const std::string mark = data + "/stuck";
    return KeshTest::runProgram(
        KeshTest::gameExecutable(), {"--headless"}, data,
        // The script time limit would stop the loop long before the deadline.
        {"XDG_DATA_HOME=" + dir.path() + "/xdg", "KESH_SCRIPT_TIME_LIMIT=3600"},
        KeshE2E::kHangGuardSeconds, [&](int pid) {
            for (int i = 0; i < 6000 && !fs::exists(mark); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (const int signal : c.signals) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                kill(pid, signal);
            }
        });
}

TEST(StopSignalEndToEnd, AGameStuckOutsideItsLoopEndsAtTheDeadlineOrAtASecondSignal) {
    std::vector<std::future<KeshTest::RunResult>> runs;
    for (const Case& c : kCases) runs.push_back(std::async(std::launch::async, runStuck, c));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(kCases[i].what);
        const KeshTest::RunResult r = runs[i].get();
        EXPECT_EQ(r.exitCode, kCases[i].exitCode) << r.err;
        EXPECT_NE(r.err.find(kCases[i].says), std::string::npos) << r.err;
    }
}

}  // namespace

// The real executable on real data folders.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace {

using KeshTest::TempDir;
namespace fs = std::filesystem;

// A copy of the game's executable inside dir/bin, so that the data-folder
// search finds nothing beside it.
std::string isolatedExecutable(const TempDir& dir) {
    KeshTest::makeDirs(dir.path() + "/bin");
    const std::string exe = dir.path() + "/bin/kesh-game";
    fs::copy_file(KeshTest::gameExecutable(), exe, fs::copy_options::overwrite_existing);
    return exe;
}

// The project's data folder copied into dir/data, with the application
// script replaced when one is given.
void copyData(const TempDir& dir, const std::string& appScript = "") {
    fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
    if (!appScript.empty()) KeshTest::writeFile(dir.path() + "/data/script/Application.lua", appScript);
}

TEST(BootEndToEnd, WithoutDataItReportsAndExitsCleanly) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    auto r = KeshTest::runProgram(exe, {"--headless"}, dir.path(), {}, 30);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Error: Couldn't find 'script/Application.lua' nor 'main.dat'\n");
}

TEST(BootEndToEnd, RunsTheProjectDataForAFixedNumberOfFrames) {
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "3", "--fixed-step", "16"},
                                  KeshTest::sourceDir() + "/data", {}, 60);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(BootEndToEnd, FindsTheDataFolderBesideTheExecutable) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    copyData(dir);
    // Started from an unrelated folder: "../data" beside bin/ is found.
    auto r = KeshTest::runProgram(exe, {"--headless", "--frames", "2", "--fixed-step", "10"}, "/", {}, 60);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

TEST(BootEndToEnd, ExitAppFromAScriptEndsTheProgram) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    copyData(dir,
             "return { { name = 'TaskManager' },"
             "         { name = 'Lua', files = { { file = 'script/quit.lua' } } } }");
    KeshTest::writeFile(dir.path() + "/data/script/quit.lua", "Kesh.exitApp()");
    // No frame limit: only the script can end this run.
    auto r = KeshTest::runProgram(exe, {"--headless"}, dir.path() + "/data", {}, 30);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(BootEndToEnd, RejectsUnusableOptions) {
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--frames", "many"}, KeshTest::sourceDir() + "/data");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--frames takes a whole number"), std::string::npos) << r.err;
}

}  // namespace

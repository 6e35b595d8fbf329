// The real executable on real data folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "e2e/e2e_data.h"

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

TEST(BootEndToEnd, WithoutDataItReportsAndExitsWithAnError) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    auto r = KeshTest::runProgram(exe, {"--headless"}, dir.path(), {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 1);
    const std::string folder = fs::canonical(dir.path()).string();
    EXPECT_EQ(r.err, "Error: Couldn't find 'script/Application.lua' nor 'main.dat' (looked in " + folder + ", " + folder +
                         "/bin, " + folder + "/bin/../../package, " + folder + "/bin/../package, " + folder +
                         "/bin/package, " + folder + "/bin/../../data, " + folder + "/bin/../data, " + folder +
                         "/bin/data)\n");
}

TEST(BootEndToEnd, RunsTheProjectDataForAFixedNumberOfFrames) {
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "3", "--fixed-step", "16"},
                                  KeshTest::sourceDir() + "/data", {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(BootEndToEnd, FindsTheDataFolderBesideTheExecutable) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    KeshE2E::copyData(dir, "return { { name = 'Application', gameId = 'KeshBeside' }, { name = 'TaskManager' } }");
    // Started from an unrelated folder: "../data" beside bin/ is found, and
    // said, so that nobody wonders whose game runs.
    auto r = KeshTest::runProgram(exe, {"--headless", "--frames", "2", "--fixed-step", "10"}, "/", {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "No game in the current folder /: running the game in " + fs::canonical(dir.path()).string() +
                         "/data (../data from the executable's folder).\n");
}

TEST(BootEndToEnd, ExitAppFromAScriptEndsTheProgram) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    KeshE2E::copyData(dir,
             "return { { name = 'TaskManager' },"
             "         { name = 'Lua', files = { { file = 'script/quit.lua' } } } }");
    KeshTest::writeFile(dir.path() + "/data/script/quit.lua", "Kesh.exitApp()");
    // No frame limit: only the script can end this run.
    auto r = KeshTest::runProgram(exe, {"--headless"}, dir.path() + "/data", {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0);
}

// The saved files below a data folder, with their contents.
std::map<std::string, std::string> savedFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file()) files[entry.path().string()] = KeshTest::readFile(entry.path().string());
    return files;
}

TEST(BootEndToEnd, ARunThatCannotWriteKeepsTheSavedFiles) {
    TempDir dir;
    // The project's services (the settings too) with its script-built scene.
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/scene.lua"}, .settings = true});
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + dir.path() + "/xdg"};
    auto first = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "2"}, data, env,
                                      KeshE2E::kHangGuardSeconds);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto before = savedFiles(dir.path() + "/xdg");
    ASSERT_FALSE(before.empty());
    // Files may not grow at all (as on a full disk); the run still ends
    // normally, and says which file it could not save. The size limit's
    // signal, left as it is, would end the program at the first write.
    // Without its settings file a run writes one at once.
    const auto settings = std::find_if(before.begin(), before.end(), [](const auto& file) {
        return file.first.size() > 13 && file.first.compare(file.first.size() - 13, 13, "/registry.lua") == 0;
    });
    ASSERT_NE(settings, before.end());
    fs::remove(settings->first);
    before.erase(settings);
    // The limit holds for the game alone: what it says goes through a pipe.
    for (const char* limit : {"ulimit -f 0; trap '' XFSZ;", "ulimit -f 0;"}) {
        SCOPED_TRACE(limit);
        auto second = KeshTest::runProgram(
            "/bin/bash",
            {"-c", "set -o pipefail; (" + std::string(limit) + " exec \"$0\" \"$@\") 2>&1 | cat >&2",
             KeshTest::gameExecutable(), "--headless", "--frames", "2"},
            data, env, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(second.exitCode, 0) << second.err;
        EXPECT_NE(second.err.find("registry.lua could not be written (serializeTable: File too large)"), std::string::npos)
            << second.err;
        EXPECT_EQ(savedFiles(dir.path() + "/xdg"), before) << "the old files as they were, no temporary file left";
    }
}

TEST(BootEndToEnd, AFrameLimitEndsAProgramWithoutAWindow) {
    TempDir dir;
    const std::string exe = isolatedExecutable(dir);
    KeshE2E::copyData(dir, "return { { name = 'Application', gameId = 'KeshNoWindow' }, { name = 'TaskManager' } }");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--frames", "5", "--fixed-step", "16"},
          std::vector<std::string>{"--headless", "--frames", "3"}}) {
        auto r = KeshTest::runProgram(exe, args, dir.path() + "/data", {}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << args.size();
        EXPECT_EQ(r.err, "");
    }
}

TEST(BootEndToEnd, HelpAndUnusableOptions) {
    const std::string data = KeshTest::sourceDir() + "/data";
    auto help = KeshTest::runProgram(KeshTest::gameExecutable(), {"--help"}, data, {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: kesh-game", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--input FILE"), std::string::npos);
    EXPECT_EQ(help.err, "");

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--frames", "many"}, "kesh-game: --frames takes a whole number, not 'many'\n"},
        {{"--headless", "--frames"}, "kesh-game: --frames needs a value\n"},
        {{"--headless", "--fullscreen"}, "kesh-game: unknown option '--fullscreen'\n"},
        {{"--seed", "-3"}, "kesh-game: --seed takes a whole number, not '-3'\n"},
        {{"-x"}, "kesh-game: unknown option '-x'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(), c.args, data, {}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("usage: kesh-game"), std::string::npos);
    }
}

}  // namespace

TEST(BootEndToEnd, StartsWithoutAnAudioDevice) {
    TempDir dir;
    // The project's sounds, music and video.
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/sounds.lua"}});
    // Not headless: the program asks for the audio device, and OpenAL Soft
    // is given no backend that could open one.
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--frames", "5", "--fixed-step", "16"}, data,
                                  {"ALSOFT_DRIVERS=kesh-none", "DISPLAY=", "WAYLAND_DISPLAY="},
                                  KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

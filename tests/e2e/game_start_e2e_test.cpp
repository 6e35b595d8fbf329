// The game's own start on the project's data, and the start-ups that cannot
// go on: they end with exit code 1 and say why, after the normal shutdown
// (the settings keep the crash mark, so the next start runs windowed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace {

namespace fs = std::filesystem;

// Three headless frames at a fixed 16 ms step, with XDG_DATA_HOME pointed into the temporary
// folder so that the profile and settings the first start saves land there and can be read back.
TEST(GameStartEndToEnd, TheGameStartsWithAProfileOnItsSplash) {
    KeshTest::TempDir dir;
    const std::string xdg = dir.path() + "/xdg", shot = dir.path() + "/splash.png";
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                  {"--headless", "--frames", "3", "--fixed-step", "16", "--screenshot", shot},
                                  KeshTest::sourceDir() + "/data", {"XDG_DATA_HOME=" + xdg},
                                  KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The game's saved-data folder under XDG_DATA_HOME: players.dtt holds the profiles and
    // registry.lua the settings.
    const std::string saved = xdg + "/Corvenpal/Games/KeshHospital/";
    const KeshSaved::SavedPlayers players = KeshSaved::savedPlayers(KeshE2E::savedText(saved + "players.dtt"));
    EXPECT_EQ(players.names(), std::vector<std::string>{"Brisenne"}) << "the first profile";
    EXPECT_EQ(players.currentName(), "Brisenne");
    // After this normal shutdown the settings hold shutdowncorrect = true, the crash mark that the
    // failing cases below expect to find false.
    EXPECT_NE(KeshE2E::savedText(saved + "registry.lua").find("[\"shutdowncorrect\"] = true"), std::string::npos);
    // The splash scene's black at the top of the picture.
    const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
    ASSERT_GT(picture.width, 0u);
    EXPECT_TRUE(KeshTest::near(picture.pixel(picture.width / 2, 4), {0, 0, 0}, 2))
        << std::hex << picture.pixel(picture.width / 2, 4);
}

TEST(GameStartEndToEnd, AStartThatCannotGoOnExitsWithAnErrorAfterTheShutdown) {
    // Each case breaks one step of the start; error is a piece of text expected somewhere in
    // stderr, not the whole of it.
    struct Case {
        const char* what;
        const char* appScript;  // the game's own when empty
        bool removeCore;
        const char* error;
        bool settingsSaved;  // with the crash mark
    };
    const Case cases[] = {
        {"no boot script", "", true, "Error: the game folder has no 'engine/core.lua', the engine's boot script\n",
         false},
        // A renderer without a window to draw in.
        {"the renderer fails",
         "return { { name = 'Application', gameId = 'KeshFails' }, { name = 'SettingsManager' },"
         "  { name = 'Renderer' }, { name = 'TaskManager' } }",
         false, "Graphics initialization failed", true},
        {"no splash blueprint",
         "return { { name = 'Application', gameId = 'KeshFails' }, { name = 'SettingsManager' },"
         "  { name = 'GameTree' }, { name = 'AnimTree' }, { name = 'SceneManager' }, { name = 'TaskManager' },"
         "  { name = 'Lua', files = {} } }",
         false, "no scene blueprint \"splash\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeshTest::TempDir dir;
        const std::string data = dir.path() + "/data", xdg = dir.path() + "/xdg";
        fs::copy(KeshTest::sourceDir() + "/data", data, fs::copy_options::recursive);
        // An empty appScript leaves the copied game's own Application.lua in place.
        if (*c.appScript) KeshTest::writeFile(data + "/script/Application.lua", c.appScript);
        if (c.removeCore) fs::remove(data + "/engine/core.lua");
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "3"}, data,
                                      {"XDG_DATA_HOME=" + xdg}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        // The replacement scripts set gameId 'KeshFails', so their settings are read from that
        // game's folder; the boot-script case saves none, and its settingsSaved is false, so
        // nothing is checked there.
        const std::string settings = KeshE2E::savedText(xdg + "/Corvenpal/Games/KeshFails/registry.lua");
        if (c.settingsSaved) {
            // A start that cannot go on still runs the normal shutdown and saves the settings,
            // with shutdowncorrect = false.
            EXPECT_NE(settings.find("[\"shutdowncorrect\"] = false"), std::string::npos) << settings;
        }
    }
}

TEST(GameStartEndToEnd, AFullScreenStartThatStopsItselfMakesTheNextStartWindowed) {
    KeshTest::TempDir dir;
    const std::string xdg = dir.path() + "/xdg", saved = xdg + "/Corvenpal/Games/KeshHospital";
    // A player who chose full screen: the headless screen is 1920 x 1080,
    // the game's window 1024 x 768.
    std::string registry = "Kesh = { registry = { shutdowncorrect = true, fullscreen = true } }\n";
    // The plain settings go through descrambleBuffer to get the scrambled form in which the game's
    // registry.lua is written.
    Kesh::descrambleBuffer(registry.data(), static_cast<uint32_t>(registry.size()));
    KeshTest::makeDirs(saved);
    KeshTest::writeFile(saved + "/registry.lua", registry);
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + xdg};
    // Runs three frames with a screenshot and returns the picture's width: 1920 when the game
    // starts full screen on the headless screen, 1024 in its window. The old shot is removed
    // first, so a run that writes none cannot be measured by the previous picture.
    const auto startWidth = [&](const std::string& data) {
        const std::string shot = dir.path() + "/start.png";
        fs::remove(shot);
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--frames", "3", "--fixed-step", "16", "--screenshot", shot}, data,
                                      env, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return KeshTest::readRgbPng(shot).width;
    };
    // ASSERT stops the test if the saved full-screen choice is not honoured, since the 1024 at the
    // end would then prove nothing.
    ASSERT_EQ(startWidth(KeshTest::sourceDir() + "/data"), 1920u) << "full screen, as saved";

    // The same game without its task manager stops at its start.
    const std::string broken = dir.path() + "/data";
    fs::copy(KeshTest::sourceDir() + "/data", broken, fs::copy_options::recursive);
    // Removing the TaskManager entry makes the start fail with exit code 1; its shutdown saves the
    // crash mark false, and that is what the next start reads.
    KeshE2E::replaceIn(broken + "/script/Application.lua", "{ name = \"TaskManager\", maxFps = 60 },", "");
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--frames", "3"}, broken, env,
                                  KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("has no \"TaskManager\" entry"), std::string::npos) << r.err;

    // With the crash mark left by the failed start, the same data starts in the 1024-wide window
    // although full screen was chosen.
    EXPECT_EQ(startWidth(KeshTest::sourceDir() + "/data"), 1024u) << "windowed after the failed start";
}

}  // namespace

// The game on a desktop (a private Xvfb, 1024 x 768): full screen on both
// render devices, the hardware check before and after the window, ending on
// a signal, and what a run writes to stderr. Skipped, saying why, where
// Xvfb cannot start.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "platform/xvfb.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The software device: SDL finds no OpenGL library to load.
const char* const kSoftwareDevice = "SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1";

struct LitPicture : KeshTest::RgbPicture {
    // The share of non-black pixels in rows [top, bottom), on a grid.
    double litShare(unsigned top, unsigned bottom) const {
        int lit = 0, all = 0;
        for (unsigned y = top; y < bottom; y += 8)
            for (unsigned x = 0; x < width; x += 8, ++all) lit += pixel(x, y) ? 1 : 0;
        return all ? double(lit) / all : 0.0;
    }
};

LitPicture readLitPicture(const std::string& path) { return LitPicture{KeshTest::readRgbPng(path)}; }

// The project's application script with its window entry replaced, and
// the hardware check moved to where a test wants it.
std::string appScript(const std::string& window, const std::string& checkBefore, const std::string& checkAfter) {
    return "defaultSoundVolume, defaultMusicVolume = 1, 1\n"
           "return {\n"
           "  { name = 'Application', gameId = 'KeshHospital', language = 'en' },\n"
           "  { name = 'Random' }, { name = 'SettingsManager' }, { name = 'SoundManager' },\n"
           "  { name = 'ParticleManager' }, { name = 'PlayerManager' }, { name = 'GameTree' },\n"
           "  { name = 'AnimTree' }, { name = 'SceneManager' },\n" +
           checkBefore + "  { name = 'GameWindow', " + window + " },\n" +
           "  { name = 'InputHandler' }, { name = 'CheatManager' }, { name = 'Renderer' },\n" + checkAfter +
           "  { name = 'ResourceManager', compiledFile = 'resources/resources.lua', file = 'resources/sounds.lua' },\n"
           "  { name = 'TaskManager', maxFps = 60 },\n"
           "  { name = 'Lua', files = { { file = 'script/scene.lua' }, { file = 'script/scenes.lua' } } },\n"
           "}\n";
}

// Eve's colour and that of the x-ray's icon (tools/gen-resource-data.py).
constexpr KeshTest::Rgb kEveGreen{180, 210, 40}, kXrayIconTeal{0, 170, 150};

const char* const kWindowed = "width = 1024, height = 768, unitWidth = 1024, unitHeight = 768, fullScreen = false";
const char* const kCheck = "  { name = 'HardwareCheck', usingBuffering = true },\n";

class DesktopEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KeshTest::startXvfb(&skipReason); }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
        KeshE2E::addDemo(dir.path() + "/data");
    }

    KeshTest::RunResult run(const std::string& script, std::vector<std::string> args,
                            std::vector<std::string> env = {},
                            const std::function<void(int)>& whileRunning = {}) {
        KeshTest::writeFile(dir.path() + "/data/script/Application.lua", script);
        fs::remove_all(xdg());
        env.push_back("XDG_DATA_HOME=" + xdg());
        return KeshTest::runProgram(KeshTest::gameExecutable(), args, dir.path() + "/data", env, 90, whileRunning);
    }
    std::string xdg() const { return dir.path() + "/xdg"; }
    std::string registry() const { return xdg() + "/Corvenpal/Games/KeshHospital/registry.lua"; }
    std::string shot() const { return dir.path() + "/shot.png"; }

    static inline std::string skipReason;
    KeshTest::TempDir dir;
};

TEST_F(DesktopEndToEnd, FullScreenShowsTheGameLetterboxedOnBothDevices) {
    // A picture of 1.6 to 1 on the 4 to 3 screen: bars of 64 pixels above
    // and below.
    const std::string script = appScript(
        "width = 1024, height = 768, unitWidth = 1024, unitHeight = 640, minAspectRatio = 1.6, "
        "maxAspectRatio = 1.6, fullScreen = true",
        "", "");
    for (const char* device : {"OpenGL", "software"}) {
        SCOPED_TRACE(device);
        std::vector<std::string> env;
        if (std::string(device) == "software") env.push_back(kSoftwareDevice);
        const auto r = run(script, {"--frames", "20", "--fixed-step", "16", "--screenshot", shot()}, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const LitPicture p = readLitPicture(shot());
        ASSERT_EQ(p.width, 1024u);
        ASSERT_EQ(p.height, 768u);
        EXPECT_EQ(p.litShare(0, 64), 0.0) << "the bar above";
        EXPECT_EQ(p.litShare(704, 768), 0.0) << "the bar below";
        EXPECT_GT(p.litShare(64, 704), 0.5) << "the game";
    }
}

TEST_F(DesktopEndToEnd, TheHardwareCheckRunsBeforeOrAfterTheWindow) {
    const std::pair<const char*, std::string> cases[] = {
        {"before the window", appScript(kWindowed, kCheck, "")},
        {"after the renderer", appScript(kWindowed, "", kCheck)},
    };
    for (const auto& [where, script] : cases) {
        SCOPED_TRACE(where);
        const auto r = run(script, {"--frames", "20", "--fixed-step", "16", "--screenshot", shot()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("[message box]"), std::string::npos) << r.err;
        const LitPicture p = readLitPicture(shot());
        ASSERT_GT(p.width, 0u) << "a frame was shown";
        EXPECT_GT(p.litShare(0, p.height), 0.5);
    }
}

TEST_F(DesktopEndToEnd, InterruptAndTerminateEndTheGameThroughItsShutdown) {
    struct Case {
        const char* what;
        bool headless;
        int signal;
    };
    const Case cases[] = {{"headless, Ctrl+C", true, SIGINT}, {"windowed, Ctrl+C", false, SIGINT},
                          {"windowed, terminated", false, SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args;
        if (c.headless) args.push_back("--headless");
        // No frame limit: only the signal ends this run. It comes once the
        // game is starting (its settings are written early in the start).
        const auto r = run(appScript(kWindowed, "", ""), args, {}, [&](int pid) {
            for (int i = 0; i < 3000 && !fs::exists(registry()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(pid, c.signal);
        });
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The normal shutdown marks the settings.
        const std::string text = KeshE2E::savedText(registry());
        EXPECT_NE(text.find("[\"shutdowncorrect\"] = true"), std::string::npos) << text;
    }
}

// Switching full screen makes the system window anew. As the ward's shift
// starts, its pictures (the request balloon's among them) load frame by
// frame while the window switches to full screen and back again and again
// and is dragged to another size: each loads, and Eve's balloon shows.
TEST_F(DesktopEndToEnd, PicturesLoadWhileTheWindowSwitchesFullScreenAndResizes) {
    std::string input;
    for (int frame = -6; frame <= 6; ++frame) {
        const std::string at = "frame " + std::to_string(frame);
        input += at + " keydown alt\n" + at + " key return\n" + at + " keyup alt\n";
        if (frame == 0) input += at + " resize 900 700\n";
    }
    // On the desktop the frame limit's close waits for the player's second
    // close, more than 3 seconds later.
    input += "frame 90 close\nframe 200 close\n";
    KeshE2E::Play play;
    play.frames = 12;
    play.input = input;
    play.onDesktop = true;
    play.stderrExpected = true;  // where the machine has no audio device, it says so
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "switching", play);
    EXPECT_EQ(run.result.err.find("did not load"), std::string::npos) << run.result.err;
    // Thirteen switches: full screen, the picture letterboxed on the screen.
    ASSERT_EQ(run.picture.width, 1024u);
    const KeshTest::ColourArea eve = KeshTest::findColour(run.picture, kEveGreen), icon = KeshTest::findColour(run.picture, kXrayIconTeal);
    ASSERT_GT(eve.count, 0);
    ASSERT_GT(icon.count, 0) << "the balloon's x-ray icon over Eve";
    EXPECT_LT(icon.bottom, eve.top);
}

TEST_F(DesktopEndToEnd, AWindowedRunWritesNothingButThatItIsSilent) {
    // The sanitizer's own default options, not those of the test runner.
    const auto r = run(appScript(kWindowed, "", ""), {"--frames", "5", "--fixed-step", "16"}, {"LSAN_OPTIONS="});
    EXPECT_EQ(r.exitCode, 0);
    // Silent where the machine has no audio device, else nothing at all.
    EXPECT_TRUE(r.err.empty() || r.err == "No audio device: the game runs silent.\n") << r.err;
}

}  // namespace

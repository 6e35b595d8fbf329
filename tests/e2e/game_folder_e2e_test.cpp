// A game folder of one's own, as the README's "Making a game" shows it:
// the example in examples/minimal runs and draws what its scripts say, and
// the mistakes a new game maker makes are named on stderr.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/png_picture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A screenshot, read at the window's client size.
struct Shot : KeshTest::RgbPicture {
    uint32_t at(unsigned x, unsigned y) const { return pixel(x, y); }
};

Shot readShot(const std::string& path) { return Shot{KeshTest::readRgbPng(path)}; }

// The example copied into dir/game (the link to the engine's boot script
// followed), so that a test may break it.
std::string copyExample(const KeshTest::TempDir& dir) {
    fs::copy(KeshTest::sourceDir() + "/examples/minimal", dir.path() + "/game", fs::copy_options::recursive);
    return dir.path() + "/game";
}

KeshTest::RunResult runGame(const std::string& game, const std::string& frames, const std::string& shot = "") {
    std::vector<std::string> args = {"--headless", "--frames", frames, "--fixed-step", "16"};
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", shot});
    return KeshTest::runProgram(KeshTest::gameExecutable(), args, game, {}, 60);
}

void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = KeshTest::readFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    KeshTest::writeFile(path, text.replace(at, from.size(), to));
}

constexpr uint32_t kBackground = 0x334D80;  // (0.2, 0.3, 0.5)
constexpr uint32_t kBall = 0xF08C1E;

TEST(GameFolderEndToEnd, TheExampleDrawsItsSpritesAndRunsItsAnimationsAndCallbacks) {
    KeshTest::TempDir dir;
    const std::string game = copyExample(dir);
    const std::string early = dir.path() + "/early.png", late = dir.path() + "/late.png";
    for (const auto& [frames, shot] : {std::pair{"10", early}, std::pair{"90", late}}) {
        const KeshTest::RunResult r = runGame(game, frames, shot);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "") << "the example runs without a single complaint";
    }
    const Shot a = readShot(early), b = readShot(late);
    ASSERT_EQ(a.width, 640u);
    ASSERT_EQ(b.width, 640u);
    // After 10 frames: the ball is on its way right, the square still black.
    EXPECT_EQ(a.at(600, 20), kBackground);
    EXPECT_EQ(a.at(56, 56), kBackground) << "the ball has left its start";
    EXPECT_EQ(a.at(60, 420), 0x000000u);
    // After 90 frames (1.4 s) the ball has gone right, then down; the square's
    // onTick has turned it white after a second.
    EXPECT_EQ(b.at(416, 316), kBall);
    EXPECT_EQ(b.at(416, 56), kBackground);
    EXPECT_EQ(b.at(60, 420), 0xFFFFFFu);
}

// Each mistake gives one line naming the file or resource and the reason.
TEST(GameFolderEndToEnd, MistakesAreNamedOnStderr) {
    struct Case {
        const char* file;  // in the game folder
        const char* from;
        const char* to;
        const char* line;  // expected on stderr
    };
    const Case cases[] = {
        {"script/Application.lua", "{ name = \"GameTree\" },", "{ name = \"GameTree\" ",
         "Lua error: script/Application.lua:5: '}' expected (to close '{' at line 4) near '{'\n"},
        {"script/Application.lua", "\"Renderer\"", "\"Renderr\"",
         "Unknown entry \"Renderr\" in script/Application.lua is passed over.\n"},
        {"resources.lua", "sections = \"game\" },\n    [\"sounds", "sections = \"game\" }\n    [\"sounds",
         "Lua error: resources.lua:5: '}' expected (to close '{' at line 3) near '['\n"},
        {"script/main.lua", "local ball =", "nosuch()\nlocal ball =",
         "Lua error: script/main.lua:9: attempt to call global 'nosuch' (a nil value)\n"},
        {"script/main.lua", "\"ball:game\"", "\"bal:game\"",
         "Resource \"bal:game\" not found: no resource list names it.\n"},
        {"resources.lua", "images/ball.png", "images/none.png",
         "Resource \"ball:game\" (file \"images/none.png\") did not load: Unspecified.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        KeshTest::TempDir dir;
        const std::string game = copyExample(dir);
        replaceIn(game + "/" + c.file, c.from, c.to);
        const KeshTest::RunResult r = runGame(game, "2");
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
}

}  // namespace

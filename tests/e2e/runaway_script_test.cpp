// A level's callback that never returns (an endless loop in its
// "onMouseUp") does not freeze the game: after the script time limit
// (KESH_SCRIPT_TIME_LIMIT, half a second here) it is stopped and named on
// stderr with its file and line, once; it is not called again at the next
// click, and the game goes on: a box that a script moves every frame keeps
// moving, and the run ends normally. A callback that calls debug.sethook()
// to take the watchdog's hook away before its loop is stopped the same way.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

constexpr KeshTest::Rgb kBox{255, 0, 255};

TEST(RunawayScriptEndToEnd, ALevelCallbackThatNeverReturnsIsStoppedAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* before;  // on the loop's line, before it
    };
    for (const Case& c : {Case{"a plain loop", ""}, Case{"the hook taken away first", "debug.sethook() "}}) {
        SCOPED_TRACE(c.what);
        KeshTest::TempDir dir;
        const std::string data = KeshE2E::shiftSceneFixture(dir, {"script/rooms/clinic.lua"}, R"(
        table.insert(levelDesc.children, { class = "Sprite", name = "box", draw = "color", size = { 40, 40 },
            x = 100, y = 100, color = { r = 1, g = 0, b = 1 },
            onTick = function(self, dt) self.x = self.x + dt / 10 end })
        levelDesc.onMouseUp = function(self, object)
            if object then return false end
            )" + std::string(c.before) + R"(while true do end
        end
    )",
                                                             512, 384);
        const std::string input = KeshE2E::clickAt(10, 256, 40) + KeshE2E::clickAt(20, 256, 40) +
                                  "frame 13 screenshot " + dir.path() + "/after.png\n";
        KeshTest::writeFile(dir.path() + "/input.txt", input);
        const std::string last = dir.path() + "/last.png";
        const KeshTest::RunResult r = KeshTest::runProgram(
            KeshTest::gameExecutable(),
            {"--headless", "--fixed-step", "50", "--frames", "40", "--input", dir.path() + "/input.txt", "--screenshot",
             last},
            data, {"KESH_SCRIPT_TIME_LIMIT=0.5"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "Lua error: script/go.lua:13: ran for more than 0.5 seconds and was stopped\n");
        const KeshTest::ColourArea after = KeshTest::findColour(KeshTest::readRgbPng(dir.path() + "/after.png"), kBox);
        const KeshTest::ColourArea end = KeshTest::findColour(KeshTest::readRgbPng(last), kBox);
        ASSERT_GT(after.count, 0);
        ASSERT_GT(end.count, 0);
        EXPECT_GT(end.left, after.left + 20) << "the box moved on after the stop";
    }
}

}  // namespace

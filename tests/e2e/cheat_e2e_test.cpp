// A cheat typed through an input file reaches its script action.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_data.h"

namespace {

using KeshTest::TempDir;
namespace fs = std::filesystem;

TEST(CheatEndToEnd, ACodeWithExtraCharactersTypedThroughTheInputFile) {
    TempDir dir;
    // The data is copied into the temporary directory so that the files written next replace only
    // the copy's scripts and leave the project's data untouched.
    fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
    const std::string data = dir.path() + "/data";
    // The application is cut down to a window, input, the cheat manager, Lua loading only
    // cheats.lua, and the task manager.
    KeshTest::writeFile(data + "/script/Application.lua",
                        "return {\n"
                        "  { name = 'GameTree' },\n"
                        "  { name = 'GameWindow', width = 640, height = 480, fullScreen = false },\n"
                        "  { name = 'InputHandler' },\n"
                        "  { name = 'CheatManager' },\n"
                        "  { name = 'Lua', files = { { file = 'script/cheats.lua' } } },\n"
                        "  { name = 'TaskManager' },\n"
                        "}\n");
    // The action ends the program, but only with the parameter typed.
    KeshTest::writeFile(data + "/script/cheats.lua",
                        "Kesh.addCheat{ code = 'Gold', name = 'Gold', extra = 3, value = 7,\n"
                        "  action = function(target, value, text)\n"
                        "    if target == nil and value == 7 and text == '123' then Kesh.exitApp() end\n"
                        "    return true\n"
                        "  end }\n");
    // The test expects the stray x before the code to be passed over and the lower-case keys g, o,
    // l, d to match the code 'Gold'.
    const std::string input = dir.write("cheat.txt",
                                        "# Control+F8 switches cheat mode on; Control is still held when\n"
                                        "# the input handler sees F8 in the next frame\n"
                                        "frame 2 keydown ctrl\n"
                                        "frame 2 key f8\n"
                                        "frame 3 keyup ctrl\n"
                                        "# a stray key, the code, then its three extra characters\n"
                                        "frame 4 key x\n"
                                        "frame 4 key g\n"
                                        "frame 4 key o\n"
                                        "frame 5 key l\n"
                                        "frame 5 key d\n"
                                        "frame 6 key 1\n"
                                        "frame 6 key 2\n"
                                        "frame 7 key 3\n");
    // No frame limit: only the cheat can end this run.
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--input", input, "--fixed-step", "16"},
                                  data, {}, KeshE2E::kHangGuardSeconds);
    // Exit code 0 comes from Kesh.exitApp in the action; without it, only the hang guard stops the
    // run.
    EXPECT_EQ(r.exitCode, 0);
    // The prompt is printed once per extra character: empty after the code, then 1, then 12, and
    // the third character activates the cheat.
    EXPECT_EQ(r.err,
              "Cheat mode ON.\n"
              "Type the 3 extra characters: \n"
              "Type the 3 extra characters: 1\n"
              "Type the 3 extra characters: 12\n"
              "Cheat \"Gold\" activated with \"123\" as extra parameter.\n");
}

}  // namespace

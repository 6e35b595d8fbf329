// The project data's two scenes in the running program: the first one is
// made current at start-up, goes to the second one through the fade
// transition a second later, and the callbacks and the pictures follow.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"

namespace {

struct SceneRgb {
    int r, g, b;
};

// How many pixels of a PNG have about the given colour; -1 when it cannot
// be read.
long countPixels(const std::string& path, SceneRgb colour) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    long count = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
        if (std::abs(pixels[i] - colour.r) <= 3 && std::abs(pixels[i + 1] - colour.g) <= 3 &&
            std::abs(pixels[i + 2] - colour.b) <= 3)
            ++count;
    return count;
}

// The panels of the two scenes (0.9, 0.45, 0.1 and 0.1, 0.6, 0.85), 256 x
// 192 game units, each at least a pixel; the window shows four units a
// pixel.
const SceneRgb kFirst{230, 115, 26}, kSecond{26, 153, 217};
const long kScenePanel = 64 * 48;

// The project's scenes alone, with a watcher after them: it counts frames
// and prints "FRAME scene:event" for every callback of the two scenes.
std::string copyDataWithWatcher(const KeshTest::TempDir& dir) {
    const std::string data =
        KeshE2E::projectData(dir, {.scripts = {"script/scenes.lua", "script/watch.lua"}});
    KeshTest::writeFile(data + "/script/watch.lua", R"(
        local frames = 0
        local watcher = gameTree:addChild({ class = "GameNode", name = "watcher" })
        watcher.onTick = function() frames = frames + 1 end
        for _, name in ipairs({ "splash", "second" }) do
            for _, event in ipairs({ "onShow", "onActivate", "onDeactivate", "onHide" }) do
                local own = scenes[name][event]
                scenes[name][event] = function(self, ...)
                    print(frames .. " " .. name .. ":" .. event)
                    if own then own(self, ...) end
                end
            end
        end
    )");
    return data;
}

// The frame numbers and events printed, in order.
std::vector<std::pair<int, std::string>> events(const std::string& out) {
    std::vector<std::pair<int, std::string>> list;
    std::istringstream lines(out);
    int frame = 0;
    std::string event;
    while (lines >> frame >> event) list.emplace_back(frame, event);
    return list;
}

TEST(ScenesEndToEnd, TheFirstSceneFadesIntoTheSecond) {
    KeshTest::TempDir dir;
    const std::string data = copyDataWithWatcher(dir);
    auto run = [&](std::vector<std::string> args, const std::string& shot) {
        args.insert(args.end(), {"--headless", "--fixed-step", "16", "--screenshot", shot});
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(), args, data, {"KESH_LUA_ERRORS=1"},
                                      KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r;
    };

    // The first scene's panel, whole.
    const std::string before = dir.path() + "/before.png";
    run({"--frames", "30"}, before);
    EXPECT_GE(countPixels(before, kFirst), kScenePanel);
    EXPECT_EQ(countPixels(before, kSecond), 0);

    // At the turn of the transition the cover hides both panels.
    const std::string covered = dir.path() + "/covered.png";
    run({"--frames", "89"}, covered);
    EXPECT_LT(countPixels(covered, kFirst), 10);
    EXPECT_LT(countPixels(covered, kSecond), 10);

    // Closing the window while a plain scene is current ends the run.
    const std::string after = dir.path() + "/after.png";
    const std::string input = dir.write("close.txt", "frame 130 close\n");
    auto r = run({"--input", input}, after);
    EXPECT_GE(countPixels(after, kSecond), kScenePanel);
    EXPECT_EQ(countPixels(after, kFirst), 0);

    // The callbacks, in order: the first scene at start-up; its
    // deactivation when the transition takes over; once covered it is
    // hidden and the second one shown; the hand-over activates the second;
    // the shutdown puts it away.
    const auto list = events(r.out);
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.second);
    EXPECT_EQ(names, (std::vector<std::string>{"splash:onShow", "splash:onActivate", "splash:onDeactivate",
                                               "splash:onHide", "second:onShow", "second:onActivate",
                                               "second:onDeactivate", "second:onHide"}))
        << r.out;
    if (list.size() == 8) {
        EXPECT_EQ(list[0].first, list[1].first);
        // A second of the first scene, then a fade in and a fade out of
        // 400 ms each (frames of 16 ms).
        EXPECT_NEAR(list[2].first - list[1].first, 62, 3);
        EXPECT_NEAR(list[3].first - list[2].first, 25, 3);
        EXPECT_EQ(list[3].first, list[4].first);
        EXPECT_NEAR(list[5].first - list[4].first, 25, 3);
        // The close of frame 130 (the game tree has ticked once more
        // when the window did not go full screen first).
        EXPECT_NEAR(list[6].first, 130, 1);
    }
}

}  // namespace

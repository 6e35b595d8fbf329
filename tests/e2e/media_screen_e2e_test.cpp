// The project data's particle effects and intro video on screen: the
// screenshot of a run shows the golden sparks over the middle of the
// screen and the video's picture in the top left corner, and a run without
// the effects shows no sparks there.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Pixels in the rectangle for which the test holds.
    template <typename F>
    int count(unsigned left, unsigned top, unsigned right, unsigned bottom, F test) const {
        int n = 0;
        for (unsigned y = top; y < bottom && y < height; ++y)
            for (unsigned x = left; x < right && x < width; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
                if (test(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
};

Shot readShot(const std::string& path) {
    Shot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return shot;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        shot.width = image.width;
        shot.height = image.height;
        shot.rgba = std::move(pixels);
    }
    png_image_free(&image);
    return shot;
}

// Golden: the sparks' colours from pale yellow to orange (the scene's red
// box is not).
bool golden(uint8_t r, uint8_t g, uint8_t b) { return r > 180 && g > 100 && b < r - 60; }

TEST(MediaScreenEndToEnd, ParticlesAndTheVideoShowInTheScreenshot) {
    KeshTest::TempDir dir;
    fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
    const std::string data = dir.path() + "/data";
    // Without the settings (whose first start is full screen) the window
    // is the application script's 1024 x 768, one pixel a game unit.
    std::string app = KeshTest::readFile(data + "/script/Application.lua");
    const std::string settings = "{ name = \"SettingsManager\" },";
    ASSERT_NE(app.find(settings), std::string::npos);
    app.erase(app.find(settings), settings.size());
    KeshTest::writeFile(data + "/script/Application.lua", app);
    // Half a second in: the sparks' first burst is in the air.
    auto run = [&](const std::string& shot) {
        return KeshTest::runProgram(KeshTest::gameExecutable(),
                                    {"--headless", "--frames", "30", "--fixed-step", "16", "--screenshot", shot},
                                    data, {"KESH_LUA_ERRORS=1"}, 60);
    };
    auto r = run(dir.path() + "/with.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Shot with = readShot(dir.path() + "/with.png");
    ASSERT_EQ(with.width, 1024u);
    ASSERT_EQ(with.height, 768u);
    // The sparks about (512, 300), right of the sliding boxes.
    EXPECT_GT(with.count(400, 200, 624, 440, golden), 100);
    // The video's picture: its first frames are neither black nor the
    // background's dark blue.
    EXPECT_GT(with.count(0, 0, 160, 120, [](uint8_t r, uint8_t g, uint8_t b) { return r + g + b > 150; }),
              160 * 120 / 2);

    KeshTest::writeFile(data + "/script/particles.lua", "particleEffects = {}\n");
    r = run(dir.path() + "/without.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Shot without = readShot(dir.path() + "/without.png");
    EXPECT_EQ(without.count(400, 200, 624, 440, golden), 0);
}

}  // namespace

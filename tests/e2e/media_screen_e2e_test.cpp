// The project data's particle effects and intro video on screen: the
// screenshot of a run shows the golden sparks over the middle of the
// screen and the video's picture in the top left corner, and a run without
// the effects shows no sparks there.

#include <gtest/gtest.h>

#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

struct CountedShot : KeshTest::RgbPicture {
    // Pixels in the rectangle for which the test holds.
    template <typename F>
    int count(unsigned left, unsigned top, unsigned right, unsigned bottom, F test) const {
        int n = 0;
        for (unsigned y = top; y < bottom && y < height; ++y)
            for (unsigned x = left; x < right && x < width; ++x) {
                const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                if (test(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
};

CountedShot readCountedShot(const std::string& path) { return CountedShot{KeshTest::readRgbPng(path)}; }

// Golden: the sparks' colours from pale yellow to orange (the scene's red
// box is not).
bool golden(uint8_t r, uint8_t g, uint8_t b) { return r > 180 && g > 100 && b < r - 60; }

TEST(MediaScreenEndToEnd, ParticlesAndTheVideoShowInTheScreenshot) {
    KeshTest::TempDir dir;
    // The data's particle effects and sounds (which start the video) in a
    // window of half the design's size: two game units a pixel.
    const std::string data = KeshE2E::projectData(
        dir, {.scripts = {"script/sounds.lua", "script/particles.lua"}, .width = 512, .height = 384});
    // Half a second in: the sparks' first burst is in the air.
    auto run = [&](const std::string& shot) {
        return KeshTest::runProgram(KeshTest::gameExecutable(),
                                    {"--headless", "--frames", "30", "--fixed-step", "16", "--screenshot", shot},
                                    data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
    };
    auto r = run(dir.path() + "/with.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CountedShot with = readCountedShot(dir.path() + "/with.png");
    ASSERT_EQ(with.width, 512u);
    ASSERT_EQ(with.height, 384u);
    // The sparks about (512, 300) in game units, (256, 150) in pixels.
    EXPECT_GT(with.count(200, 100, 312, 220, golden), 25);
    // The video's picture (160 x 120 units) in the top left corner: its
    // first frames are neither black nor the background's dark blue.
    EXPECT_GT(with.count(0, 0, 80, 60, [](uint8_t r, uint8_t g, uint8_t b) { return r + g + b > 150; }),
              80 * 60 / 2);

    KeshTest::writeFile(data + "/script/particles.lua", "particleEffects = {}\n");
    r = run(dir.path() + "/without.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CountedShot without = readCountedShot(dir.path() + "/without.png");
    EXPECT_EQ(without.count(200, 100, 312, 220, golden), 0);
}

}  // namespace

// The project data's title and walking logo in the running program: the
// title, a label in the pixel font, fades in over its first second; the
// logo walks its path below it.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "e2e/e2e_data.h"

namespace {

struct RgbaPicture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgba;

    bool read(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        image.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
        width = image.width;
        height = image.height;
        return true;
    }
    // How many pixels of the area match the test.
    template <typename F>
    int count(int x0, int y0, int x1, int y1, F test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
                if (test(p[0], p[1], p[2])) ++n;
            }
        return n;
    }
    // The mean x of the matching pixels of the area; -1 without any.
    template <typename F>
    double meanX(int x0, int y0, int x1, int y1, F test) const {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &rgba[(size_t(y) * width + size_t(x)) * 4];
                if (test(p[0], p[1], p[2])) sum += x, ++n;
            }
        return n ? sum / n : -1;
    }
};

// The title's fill colour (1, 0.8, 0.2) at full strength.
bool titleFill(int r, int g, int b) { return r >= 250 && g >= 198 && g <= 210 && b >= 45 && b <= 57; }
// Anything but the background (0.1, 0.12, 0.18).
bool drawn(int r, int g, int b) { return std::abs(r - 25) + std::abs(g - 31) + std::abs(b - 46) > 6; }
// The logo's warm middle (grey smoke and blue edges are not).
bool logo(int r, int g, int) { return r >= 150 && r > g + 40; }

// A screenshot after that many frames of the given length.
RgbaPicture shoot(const std::string& data, const std::string& folder, int frames, int step) {
    const std::string shot = folder + "/shot" + std::to_string(frames) + ".png";
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                  {"--headless", "--frames", std::to_string(frames), "--fixed-step",
                                   std::to_string(step), "--screenshot", shot},
                                  data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    RgbaPicture p;
    EXPECT_TRUE(p.read(shot)) << shot;
    return p;
}

TEST(TitleEndToEnd, TheTitleFadesInAndTheLogoWalks) {
    KeshTest::TempDir dir;
    // The script-built scene (whose last part is the title and the logo)
    // in a window of the design's size, one pixel a game unit.
    const std::string data =
        KeshE2E::projectData(dir, {.scripts = {"script/scene.lua"}, .width = 1024, .height = 768});

    // The title spans about 400 x 60 pixels around (512, 96); the logo's
    // path runs along y 664 to 704, below everything else. Frames of 48
    // ms; the walk starts with the second frame.
    const RgbaPicture early = shoot(data, dir.path(), 2, 48);
    ASSERT_EQ(early.width, 1024u);
    ASSERT_EQ(early.height, 768u);
    EXPECT_EQ(early.count(280, 40, 744, 152, titleFill), 0) << "still nearly transparent";
    EXPECT_GT(early.count(280, 40, 744, 152, drawn), 1000) << "but already drawn";

    const RgbaPicture late = shoot(data, dir.path(), 31, 48);
    const int fill = late.count(280, 40, 744, 152, titleFill);
    EXPECT_GT(fill, 2000) << "eleven glyphs at three times their size";
    EXPECT_EQ(late.count(0, 0, 1024, 40, titleFill) + late.count(0, 152, 1024, 768, titleFill), 0)
        << "nothing of the title outside its place";

    // The logo is on its path in both pictures: 300 pixels a second from
    // x 160 to the right.
    EXPECT_GT(early.count(0, 610, 1024, 768, logo), 1000);
    EXPECT_GT(late.count(0, 610, 1024, 768, logo), 1000);
    EXPECT_NEAR(early.meanX(0, 610, 1024, 768, logo), 160 + 300 * 0.048, 10);
    EXPECT_NEAR(late.meanX(0, 610, 1024, 768, logo), 160 + 300 * 1.44, 10);
}

}  // namespace

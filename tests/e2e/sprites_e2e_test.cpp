// The project data's sprites in the running program: the script-built
// background, logo and tiles are drawn with their images from the resource
// list, and the tiles' modifiers move them.

#include <gtest/gtest.h>

#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "support/test_support.h"

namespace {

struct UnitPicture : KeshTest::RgbPicture {
    // The pixel at design units (x, y); the window shows the 1024 units of
    // the design's width across its whole width.
    uint32_t at(float x, float y) const {
        const float scale = float(width) / 1024.0f;
        return pixel(unsigned(x * scale), unsigned(y * scale));
    }
};

UnitPicture readUnitPicture(const std::string& path) { return UnitPicture{KeshTest::readRgbPng(path)}; }

TEST(SpritesEndToEnd, TheSceneShowsItsImagesAndTheTilesMove) {
    KeshTest::TempDir dir;
    // The script-built scene alone, four game units a pixel.
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/scene.lua"}});
    const std::string early = dir.path() + "/early.png", later = dir.path() + "/later.png";
    for (const auto& [frames, shot] : {std::pair{"3", early}, std::pair{"40", later}}) {
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--frames", frames, "--fixed-step", "16", "--screenshot", shot},
                                      data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    const UnitPicture a = readUnitPicture(early), b = readUnitPicture(later);
    ASSERT_GT(a.width, 0u);
    ASSERT_GT(b.width, 0u);
    // The background sprite's colour (0.1, 0.12, 0.18), not the cleared black.
    const uint32_t background = a.at(600, 100);
    EXPECT_EQ(background, 0x1A1F2Eu) << std::hex << background;
    EXPECT_NE(a.at(944, 80), background) << "the logo's disc";
    EXPECT_EQ(a.at(900, 36), background) << "the logo's transparent corner";
    // The tiles (twice the size of a 32-pixel frame) show frames 0, 1, 2.
    EXPECT_EQ(a.at(150, 220), 0xC83C3Cu);
    EXPECT_EQ(a.at(150, 380), 0x3CAA50u);
    EXPECT_EQ(a.at(150, 540), 0x3C6ED2u);
    // After 40 frames the first tile has slid to the right by 250 units.
    EXPECT_EQ(b.at(150, 220), background);
    EXPECT_EQ(b.at(400, 220), 0xC83C3Cu);
    EXPECT_EQ(b.at(200, 380), 0x3CAA50u) << "the second tile started half a second later";
    EXPECT_EQ(b.at(150, 540), 0x3C6ED2u) << "the third one waits a second";
}

}  // namespace

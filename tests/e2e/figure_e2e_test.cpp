// A game figure in the running program: a script-built "SpriteExt" with a
// base, a "left" appearance and auto flip plays its endless walk; the image
// composed from them (the walk facing right) is drawn mirrored, one frame of
// the strip after another.

#include <gtest/gtest.h>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "support/test_support.h"

namespace {

TEST(FigureEndToEnd, TheComposedWalkIsDrawnFlippedFrameByFrame) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/figures.lua"}});
    struct Shot {
        const char* frames;
        uint32_t colour;  // of the strip's frame shown
    };
    // 200 ms a frame at 50 ms a step: after 6 steps the second frame, after
    // 18 the first one again (the walk has cycled).
    const Shot shots[] = {{"6", 0x3CAA50u}, {"18", 0xC83C3Cu}};
    for (const Shot& shot : shots) {
        const KeshTest::RgbPicture picture = KeshE2E::screenshotAfter(dir, data, shot.frames);
        ASSERT_EQ(picture.width, 256u);
        // The figure stands at (448, 320) in design units, 64 units square,
        // a quarter of a pixel a unit. Its frames are coloured on the left
        // and white on the right: mirrored, the white half is on the left.
        const unsigned y = (320 + 32) / 4;
        EXPECT_EQ(picture.pixel((448 + 8) / 4, y), 0xFAFAFAu) << shot.frames << " frames";
        EXPECT_EQ(picture.pixel((448 + 56) / 4, y), shot.colour) << shot.frames << " frames";
        EXPECT_EQ(picture.pixel((448 + 96) / 4, y), 0u) << "nothing beyond the 64 units";
    }
}

}  // namespace

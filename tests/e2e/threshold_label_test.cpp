// A threshold clock and a typing label in the running program: the clock's
// face shows where its grey mask (growing clockwise from 12 o'clock) is
// within its progress, a quarter and then three quarters; the label shows
// the first two and then the first four letters of "HELLO".

#include <gtest/gtest.h>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "support/test_support.h"

namespace {

// Bright pixels (the label's white fill) in the pixel box [x0, x1) x [y0, y1).
int brightPixels(const KeshTest::RgbPicture& picture, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    int n = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const uint32_t p = picture.pixel(x, y);
            if ((p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200) ++n;
        }
    return n;
}

TEST(ThresholdLabelEndToEnd, TheClockSweepsAndTheLabelTypes) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/threshold.lua"}});
    struct Shot {
        const char* frames;
        bool quadrants[4];  // clockwise from the top right: the face shown
        bool letters[5];    // the letters of "HELLO" drawn
    };
    // 50 ms a step; the script steps on at half a second.
    const Shot shots[] = {
        {"4", {true, false, false, false}, {true, true, false, false, false}},
        {"16", {true, true, true, false}, {true, true, true, true, false}},
    };
    for (const Shot& shot : shots) {
        const KeshTest::RgbPicture picture = KeshE2E::screenshotAfter(dir, data, shot.frames);
        ASSERT_EQ(picture.width, 256u);
        // The clock: 128 units square at (448, 160), a quarter of a pixel a
        // unit; its centre at pixel (128, 56). Each quadrant is looked at
        // 8 pixels from the centre; a hidden one shows the black ground.
        const unsigned quadrant[4][2] = {{136, 48}, {136, 64}, {120, 64}, {120, 48}};
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(picture.pixel(quadrant[q][0], quadrant[q][1]), shot.quadrants[q] ? 0xE6C83Cu : 0u)
                << shot.frames << " frames, quadrant " << q;
        EXPECT_EQ(picture.pixel(128 + 20, 56), 0u) << "nothing beyond the face";
        // The label at (64, 480), its glyphs 40 units wide, 48 apart (the
        // font's 10-pixel cells and 2 of spacing, 4 times): letter i's
        // cell from pixel 16 + 12 i, 10 wide, rows 120 to 134.
        for (int i = 0; i < 5; ++i) {
            const unsigned x0 = 16 + 12 * unsigned(i);
            EXPECT_EQ(brightPixels(picture, x0, 120, x0 + 10, 134) > 0, shot.letters[i])
                << shot.frames << " frames, letter " << i;
        }
    }
}

}  // namespace

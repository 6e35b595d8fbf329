// A name typed into a text field through an input file: the demo script
// tests/demo/script/text_input.lua prints the field's text when Return ends the
// entry, and the field shows it in the pixel font.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The demo script in a copy of the project data, run for 40 frames of 16
// ms with the input.
KeshE2E::GameRun runTyping(const KeshTest::TempDir& dir, const std::string& input) {
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/text_input.lua"}});
    return KeshE2E::runWithScreenshot(data, {"--frames", "40", "--input", dir.write("input.txt", input)},
                                      dir.path() + "/shot.png");
}

// The pixels of the field (64 to 191 by 80 to 103: four units a pixel)
// that are not its own colour: the letters.
long letterPixels(const KeshTest::RgbPicture& p) {
    long n = 0;
    for (unsigned y = 80; y < 104; ++y)
        for (unsigned x = 64; x < 192; ++x) {
            const uint32_t c = p.pixel(x, y);
            n += std::abs(int(c >> 16) - 38) > 8 || std::abs(int((c >> 8) & 255) - 38) > 8 ||
                 std::abs(int(c & 255) - 77) > 8;
        }
    return n;
}

}  // namespace

TEST(TextInputEndToEnd, ATypedNameIsReadBack) {
    KeshTest::TempDir dir;
    // A click gives the field the keyboard; "~&@" are not in the font, a
    // Backspace takes the X back, Return ends the entry.
    const KeshE2E::GameRun r = runTyping(dir,
                          "frame 10 click 100 90\nframe 12 char FLORENCEX\nframe 13 char ~&@\n"
                          "frame 14 key backspace\nframe 16 key return\nframe 18 char MORE\n");
    EXPECT_EQ(r.result.out, "name: FLORENCE\n");
    ASSERT_EQ(r.picture.width, 256u);
    EXPECT_GT(letterPixels(r.picture), 100);
}

TEST(TextInputEndToEnd, AFieldWithoutTheKeyboardTakesNothing) {
    KeshTest::TempDir dir;
    // Typed without a click first: the field stays empty, Return says nothing.
    const KeshE2E::GameRun r = runTyping(dir, "frame 12 char FLORENCE\nframe 16 key return\n");
    EXPECT_EQ(r.result.out, "");
    EXPECT_EQ(letterPixels(r.picture), 0);
}

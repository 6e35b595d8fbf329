// A dialog with three buttons built by a data script, clicked through an
// input file: the flashing button's "onClick" runs 372 ms after the click,
// input in between is discarded, and the plain buttons send their names to
// the dialog as commands (one of them with the project's chime as its
// click sound, found by its name in its section). While pressed a button
// and its text shrink about their centre, while it flashes its additive
// pass brightens it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The window shows four units a pixel. The dialog is 512 x 384 units in the
// middle of the 1024 x 768 units; its buttons are the demo tiles (32 x 32
// pixels each, frame 0 red) scaled by 4, so 32 x 32 pixels on screen, at
// pixels (80, 80) and (144, 80). The third button is its label, "OK" in
// yellow, 104 x 72 units at pixels (112, 122). The marker is the top-left
// 32 x 32 pixels. Outside the dialog an invisible button the size of the
// logo (24 x 24 pixels at (200, 150)) takes clicks on the logo's disc.
const char* const kButtonsScript = R"(
    local frames = 0
    local watcher = gameTree:addChild({ class = "GameNode", name = "watcher" })
    watcher.onTick = function() frames = frames + 1 end
    local marker = gameTree:addChild({ class = "Sprite", name = "marker", draw = "color", size = { 128, 128 },
                                       color = { r = 0.5, g = 0, b = 0.5 } })
    local dialog = gameTree:addChild({
        class = "Dialog", name = "box", draw = "color", size = { 512, 384 }, autoCenter = true,
        color = { r = 0.9, g = 0.9, b = 0.6 },
        components = {
            { class = "Button", name = "ok", image = "tiles:demo", scale = 4, x = 64, y = 128, flash = true,
              downScale = 0.5,
              onClick = function(self)
                  print(frames .. " onClick " .. self.name)
                  marker.color = { r = 0, g = 0.8, b = 0.8 }
              end },
            { class = "Button", name = "close", image = "tiles:demo", scale = 4, x = 320, y = 128,
              clickSound = "chime", soundSection = "sounds" },
            { class = "Button", name = "text", x = 192, y = 296, downScale = 0.5,
              label = { font = "pixel:ui", text = "OK", textScale = 56, color0 = { r = 1, g = 0.8, b = 0.2 } } },
        },
        handleCommand = function(self, command) print(frames .. " command " .. command) end,
    })
    dialog:show()
    -- The logo's disc alone is clickable; the button itself draws nothing.
    gameTree:addChild({ class = "Button", name = "disc", image = "logo:demo", draw = "nothing", x = 800, y = 600,
                        hitMask = "logo", section = "masks",
                        onClick = function(self) print(frames .. " onClick " .. self.name) end })
)";

const uint32_t kButtonPanel = 0xE6E699, kMarkerBefore = 0x800080, kMarkerAfter = 0x00CCCC, kTileRed = 0xC83C3C;

template <typename Test>
long countIf(const KeshTest::RgbPicture& p, Test test) {
    long n = 0;
    for (unsigned y = 0; y < p.height; ++y)
        for (unsigned x = 0; x < p.width; ++x) {
            const uint32_t c = p.pixel(x, y);
            n += test(int(c >> 16), int((c >> 8) & 255), int(c & 255));
        }
    return n;
}

long count(const KeshTest::RgbPicture& p, uint32_t colour) {
    return countIf(p, [colour](int r, int g, int b) {
        return std::abs(r - int(colour >> 16)) <= 3 && std::abs(g - int((colour >> 8) & 255)) <= 3 &&
               std::abs(b - int(colour & 255)) <= 3;
    });
}

// The yellow text's pixels: how many, and their mean position.
struct Text {
    long pixels = 0;
    double x = 0, y = 0;
};
Text yellowText(const KeshTest::RgbPicture& p) {
    Text t;
    for (unsigned y = 0; y < p.height; ++y)
        for (unsigned x = 0; x < p.width; ++x)
            if (p.pixel(x, y) == 0xFFCC33) ++t.pixels, t.x += x, t.y += y;
    if (t.pixels) t.x /= t.pixels, t.y /= t.pixels;
    return t;
}

// The script in a copy of the project data, run for that many frames of 16
// ms with the input.
KeshE2E::GameRun runButtons(const KeshTest::TempDir& dir, const std::string& input, int frames) {
    static int runs = 0;
    const std::string data = dir.path() + "/data";
    ++runs;
    if (!std::filesystem::exists(data)) {
        KeshE2E::projectData(dir, {.scripts = {"script/buttons.lua"}});
        KeshTest::writeFile(data + "/script/buttons.lua", kButtonsScript);
    }
    const std::string inputFile = dir.write("input" + std::to_string(runs) + ".txt", input);
    return KeshE2E::runWithScreenshot(data, {"--frames", std::to_string(frames), "--input", inputFile},
                                      dir.path() + "/shot" + std::to_string(runs) + ".png");
}

}  // namespace

TEST(ButtonEndToEnd, AClickedButtonRunsItsHandlerAfterTheFlash) {
    KeshTest::TempDir dir;
    // Frame 20: a click on "ok"; frame 30, during its flash, one on "close",
    // which is lost; frame 60 one on "close" again, frame 70 one on the
    // text; frame 72 one on the disc button's corner, outside the disc, and
    // frame 74 one in its middle.
    const KeshE2E::GameRun r = runButtons(dir,
                          "frame 20 click 96 96\nframe 30 click 160 96\nframe 60 click 160 96\n"
                          "frame 70 click 125 131\nframe 72 click 201 151\nframe 74 click 212 162\n",
                          80);
    std::vector<std::pair<int, std::string>> events;
    std::istringstream lines(r.result.out);
    int frame = 0;
    std::string kind, name;
    while (lines >> frame >> kind >> name) events.emplace_back(frame, kind + " " + name);
    ASSERT_EQ(events.size(), 4u) << r.result.out;
    // The click reaches the button in the 21st frame; 372 ms at 16 ms a
    // frame end 23 frames later (the frame's own tick counts 16 ms too).
    EXPECT_EQ(events[0].second, "onClick ok");
    EXPECT_EQ(events[0].first, 21 + 23) << r.result.out;
    EXPECT_EQ(events[1].second, "command close");
    EXPECT_EQ(events[1].first, 60) << r.result.out;
    EXPECT_EQ(events[2].second, "command text");
    EXPECT_EQ(events[2].first, 70) << r.result.out;
    EXPECT_EQ(events[3].second, "onClick disc");
    EXPECT_EQ(events[3].first, 74) << r.result.out;

    // The painted dialog with its tile buttons in their normal frame and
    // the text centred on its button, and the marker the handler recoloured.
    const KeshTest::RgbPicture& p = r.picture;
    ASSERT_EQ(p.width, 256u);
    const Text text = yellowText(p);
    EXPECT_GE(text.pixels, 40);
    EXPECT_NEAR(text.x, 112 + 13, 3);
    EXPECT_NEAR(text.y, 122 + 9, 3);
    // The panel shows around the buttons and the letters of the text.
    const long panel = count(p, kButtonPanel);
    EXPECT_LT(panel, 128 * 96 - 2 * 32 * 32);
    EXPECT_GT(panel, 128 * 96 - 2 * 32 * 32 - 26 * 18);
    EXPECT_EQ(count(p, kTileRed), 2 * 30 * 30);
    EXPECT_EQ(count(p, kMarkerAfter), 32 * 32);
    EXPECT_EQ(count(p, kMarkerBefore), 0);
}

TEST(ButtonEndToEnd, PressedButtonsShrinkAndFlashingOnesLightUp) {
    KeshTest::TempDir dir;
    // Held down over "ok": its pressed frame (blue) at half its size about
    // its centre.
    KeshE2E::GameRun r = runButtons(dir, "frame 20 lbuttondown 96 96\n", 26);
    const uint32_t kTileBlue = 0x3C6ED2;
    EXPECT_EQ(count(r.picture, kTileRed), 30 * 30) << "only the other button is in its normal frame";
    const long blue = count(r.picture, kTileBlue);
    EXPECT_GE(blue, 14 * 14);
    EXPECT_LE(blue, 16 * 16);
    // The button spans pixels 80 to 111: the small one 88 to 103.
    for (unsigned at : {89u, 102u}) EXPECT_EQ(r.picture.pixel(at, at), kTileBlue) << at;
    for (unsigned at : {86u, 105u}) EXPECT_NE(r.picture.pixel(at, at), kTileBlue) << at;

    // The text held down: about a quarter of its letters about the same
    // centre.
    const Text normal = yellowText(r.picture);
    r = runButtons(dir, "frame 20 lbuttondown 125 131\n", 26);
    const Text pressed = yellowText(r.picture);
    EXPECT_GT(pressed.pixels, 0);
    EXPECT_LT(pressed.pixels, normal.pixels * 2 / 3);
    EXPECT_NEAR(pressed.x, normal.x, 2);
    EXPECT_NEAR(pressed.y, normal.y, 2);

    // Four frames after the click the flash is near its first peak: the
    // additive pass nearly doubles the red tile.
    r = runButtons(dir, "frame 20 click 96 96\n", 25);
    EXPECT_EQ(count(r.picture, kTileRed), 30 * 30);
    EXPECT_EQ(countIf(r.picture, [](int red, int g, int b) { return red >= 250 && g >= 100 && g <= 122 && b == g; }),
              30 * 30);
}

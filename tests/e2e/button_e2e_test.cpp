// A dialog with two buttons built by a data script, clicked through an
// input file: the flashing button's "onClick" runs 372 ms after the click,
// input in between is discarded, and the plain button sends its name to
// the dialog as a command.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The window shows four units a pixel. The dialog is 512 x 384 units in the
// middle of the 1024 x 768 units; its buttons are the demo tiles (32 x 32
// pixels each, frame 0 red) scaled by 4, so 32 x 32 pixels on screen, at
// pixels (80, 80) and (144, 80). The marker is the top-left 32 x 32 pixels.
const char* const kScript = R"(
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
              onClick = function(self)
                  print(frames .. " onClick " .. self.name)
                  marker.color = { r = 0, g = 0.8, b = 0.8 }
              end },
            { class = "Button", name = "close", image = "tiles:demo", scale = 4, x = 320, y = 128 },
        },
        handleCommand = function(self, command) print(frames .. " command " .. command) end,
    })
    dialog:show()
)";

const uint32_t kPanel = 0xE6E699, kMarkerBefore = 0x800080, kMarkerAfter = 0x00CCCC, kTileRed = 0xC83C3C;

long count(const KeshTest::RgbPicture& p, uint32_t colour) {
    long n = 0;
    for (unsigned y = 0; y < p.height; ++y)
        for (unsigned x = 0; x < p.width; ++x) {
            const uint32_t c = p.pixel(x, y);
            bool near = true;
            for (int shift : {0, 8, 16}) near = near && std::abs(int((c >> shift) & 255) - int((colour >> shift) & 255)) <= 3;
            n += near;
        }
    return n;
}

}  // namespace

TEST(ButtonEndToEnd, AClickedButtonRunsItsHandlerAfterTheFlash) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::projectData(dir, {.scripts = {"script/buttons.lua"}});
    KeshTest::writeFile(data + "/script/buttons.lua", kScript);
    // Frame 20: a click on "ok"; frame 30, during its flash, one on "close",
    // which is lost; frame 60 one on "close" again.
    const std::string input = dir.write("input.txt",
                                        "frame 20 click 96 96\n"
                                        "frame 30 click 160 96\n"
                                        "frame 60 click 160 96\n");
    const std::string shot = dir.path() + "/shot.png";
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                  {"--headless", "--fixed-step", "16", "--frames", "80", "--input", input,
                                   "--screenshot", shot},
                                  data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    std::vector<std::pair<int, std::string>> events;
    std::istringstream lines(r.out);
    int frame = 0;
    std::string kind, name;
    while (lines >> frame >> kind >> name) events.emplace_back(frame, kind + " " + name);
    ASSERT_EQ(events.size(), 2u) << r.out;
    // The click reaches the button in the 21st frame; 372 ms at 16 ms a
    // frame end in the 24th frame after it.
    EXPECT_EQ(events[0].second, "onClick ok");
    EXPECT_EQ(events[0].first, 21 + 23) << r.out;
    EXPECT_EQ(events[1].second, "command close");
    EXPECT_EQ(events[1].first, 61 - 1) << r.out;

    // The painted dialog with both buttons in their normal frame, and the
    // marker the handler recoloured.
    const KeshTest::RgbPicture p = KeshTest::readRgbPng(shot);
    ASSERT_EQ(p.width, 256u);
    EXPECT_EQ(count(p, kPanel), 128 * 96 - 2 * 32 * 32);
    EXPECT_EQ(count(p, kTileRed), 2 * 30 * 30);
    EXPECT_EQ(count(p, kMarkerAfter), 32 * 32);
    EXPECT_EQ(count(p, kMarkerBefore), 0);
}

// Switches of one radio group, a slider and a link button built by a data
// script and used through an input file: the group's events come in their
// order (the unchecked switch's before the checked one's), the slider's
// knob jumps to a press on its track and follows the drag, and the link
// button's click (its address handed to the desktop, which the headless
// platform only records) raises "onClick". The picture shows the checked
// switch in the checked half of its frames.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The window shows four units a pixel. The switches and the link button
// are the demo tiles (32 x 32 units, four frames: red, green, blue,
// yellow) scaled by 4, so 32 x 32 pixels, at pixels (0, 0), (64, 0) and
// (192, 0); the track is 512 x 64 units at (0, 512), 128 x 16 pixels at
// (0, 128), its knob an unscaled tile.
const char* const kWidgetsScript = R"(
    local function onClick(self) print("onClick " .. self.name) end
    for i, x in ipairs({ 0, 256 }) do
        gameTree:addChild({ class = "Switch", name = "radio" .. i, image = "tiles:demo", scale = 4, x = x, group = 1,
                            onClick = onClick,
                            checkedChanged = function(self) print("checkedChanged " .. self.name .. " " .. tostring(self.checked)) end })
    end
    gameTree:addChild({ class = "Slider", name = "volume", draw = "color", size = { 512, 64 }, y = 512,
                        color = { r = 0.2, g = 0.2, b = 0.2 }, minY = 32, maxX = 512, maxY = 32, maxValue = 100,
                        button = { class = "Button", image = "tiles:demo" },
                        valueChanged = function(self) print("valueChanged " .. self.value) end })
    gameTree:addChild({ class = "ButtonURL", name = "link", image = "tiles:demo", scale = 4, x = 768,
                        url = "https://example.com/a b", onClick = onClick })
)";

}  // namespace

TEST(WidgetsEndToEnd, RadioGroupSliderAndLink) {
    KeshTest::TempDir dir;
    const std::string data = dir.path() + "/data";
    KeshE2E::projectData(dir, {.scripts = {"script/widgets.lua"}});
    KeshTest::writeFile(data + "/script/widgets.lua", kWidgetsScript);
    const std::string input = dir.write("input.txt",
                                        "frame 10 click 16 16\n"
                                        "frame 12 click 80 16\n"
                                        "frame 14 click 80 16\n"
                                        "frame 16 lbuttondown 64 136\n"
                                        "frame 17 mousemove 96 136\n"
                                        "frame 18 lbuttonup 96 136\n"
                                        "frame 20 click 208 16\n"
                                        "frame 22 mousemove 250 180\n");
    const std::string shot = dir.path() + "/shot.png";
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(),
        {"--headless", "--fixed-step", "16", "--frames", "26", "--input", input, "--screenshot", shot}, data,
        {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "checkedChanged radio1 true\nonClick radio1\n"
              "checkedChanged radio1 false\ncheckedChanged radio2 true\nonClick radio2\n"
              "onClick radio2\n"
              "valueChanged 50\nvalueChanged 75\n"
              "onClick link\n");

    // The checked switch shows the first frame of its checked half (blue),
    // the other one and the link their normal frame (red); the knob stands
    // at three quarters of the track.
    const KeshTest::RgbPicture p = KeshTest::readRgbPng(shot);
    const uint32_t kRed = 0xC83C3C, kBlue = 0x3C6ED2;
    EXPECT_EQ(p.pixel(16, 16), kRed);
    EXPECT_EQ(p.pixel(80, 16), kBlue);
    EXPECT_EQ(p.pixel(208, 16), kRed);
    EXPECT_EQ(p.pixel(100, 140), kRed);
    EXPECT_NE(p.pixel(68, 140), kRed);
}

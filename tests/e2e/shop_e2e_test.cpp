// The shop before the ward's second shift, played on the project's data as
// it is from a fresh profile through --input: the intro's click, Return,
// Return into the first shift, a click on the lamp for the first star, the
// result's continue back to the map, Return into the second shift. Its shop
// shows the blue bed on sale over the room's plain one, with its outline
// and its price tag, and the bar with the money; a click on the bed opens
// the item's dialog, BUY buys it (the bed stays blue, the money saved drops
// from 50 to 10) and START begins the shift.
//
// Frames are 50 ms. The screenshot is the last picture shown: the window's
// close at the frame limit opens the quit question, which holds the game
// where it is, and the second close ends it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, script/game_scene.lua):
// the beds, the bed's outline on sale, the price tag, the shop's bar, the
// item dialog's panel and the shift's bar.
constexpr Rgb kPlainBed{230, 230, 240}, kBlueBed{70, 110, 220}, kShopOutline{255, 240, 0}, kShopTag{40, 160, 90},
    kShopBar{150, 90, 40}, kShopPanel{242, 235, 204}, kShiftBar{60, 70, 120};

// Into the second shift's shop (it opens at frame 680): the first shift
// won with the lamp's points, its result's continue, the level start's
// Return on the map.
const char* const kIntoTheShop =
    "frame 130 click 512 384\nframe 220 key return\nframe 240 key return\n"
    "frame 330 mousemove 632 308\nframe 331 click 632 308\nframe 480 key return\nframe 625 key return\n";
// The bed (at 200 .. 360, 260 .. 356), then BUY, then START.
const char* const kClickTheBed = "frame 705 mousemove 280 308\nframe 706 click 280 308\n";
const char* const kBuy = "frame 725 mousemove 402 486\nframe 726 click 402 486\n";
const char* const kStart = "frame 745 mousemove 927 743\nframe 746 click 927 743\n";

struct ShopShot {
    const char* name;
    int frames;
    std::string input;
    bool plainBed, blueBed, outline, tag, shopBar, dialog, shiftBar;
};

void PrintTo(const ShopShot& s, std::ostream* out) { *out << s.name; }

// Whether the colour covers more than a few letters' edges would.
bool covers(const KeshTest::ColourArea& area) { return area.count > 200; }

class ShopEndToEnd : public ::testing::TestWithParam<ShopShot> {};

TEST_P(ShopEndToEnd, TheShopSellsTheBlueBedBeforeTheSecondShift) {
    const ShopShot& s = GetParam();
    KeshTest::TempDir dir;
    const KeshTest::RgbPicture picture =
        KeshE2E::playTheData(dir, s.name, s.frames, std::string(kIntoTheShop) + s.input).picture;
    ASSERT_EQ(picture.width, 1024u);
    EXPECT_EQ(covers(findColour(picture, kPlainBed)), s.plainBed);
    const KeshTest::ColourArea blue = findColour(picture, kBlueBed);
    EXPECT_EQ(covers(blue), s.blueBed);
    if (s.blueBed) {
        EXPECT_NEAR(blue.left, 200, 2);
        EXPECT_NEAR(blue.top, 260, 2);
    }
    const KeshTest::ColourArea outline = findColour(picture, kShopOutline);
    EXPECT_EQ(covers(outline), s.outline);
    if (s.outline) {
        EXPECT_NEAR(outline.left, 196, 2) << "round the bed";
        if (!s.dialog) {
            EXPECT_NEAR(outline.right, 363, 2);
        }
    }
    const KeshTest::ColourArea tag = findColour(picture, kShopTag);
    EXPECT_EQ(covers(tag), s.tag);
    if (s.tag) {
        EXPECT_NEAR(tag.left, 350, 3) << "at the bed's top right";
    }
    EXPECT_EQ(covers(findColour(picture, kShopBar)), s.shopBar);
    EXPECT_EQ(covers(findColour(picture, kShopPanel)), s.dialog);
    EXPECT_EQ(covers(findColour(picture, kShiftBar)), s.shiftBar);

    const std::string saved = KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/players.dtt");
    const bool bought = s.frames > 726;
    EXPECT_EQ(saved.find("[\"\"] = 10") != std::string::npos, bought) << saved;
    EXPECT_EQ(saved.find("[\"\"] = 50") != std::string::npos, !bought) << "the first star's money";
}

INSTANTIATE_TEST_SUITE_P(
    Shots, ShopEndToEnd,
    ::testing::Values(ShopShot{"Open", 700, "", false, true, true, true, true, false, false},
                      ShopShot{"ItemDialog", 720, kClickTheBed, false, true, true, false, true, true, false},
                      ShopShot{"Bought", 740, std::string(kClickTheBed) + kBuy, false, true, false, false, true,
                               false, false},
                      ShopShot{"ShiftStarted", 800, std::string(kClickTheBed) + kBuy + kStart, false, true, false,
                               false, false, false, true}),
    [](const ::testing::TestParamInfo<ShopShot>& info) { return std::string(info.param.name); });

}  // namespace

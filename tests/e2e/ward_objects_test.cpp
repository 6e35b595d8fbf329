// Level objects in the ward's first shift, played from a saved profile
// on the project's data as it is: the ward's medicine cabinet and its
// drawer take the mouse as one group. With the cursor over the drawer both
// glow; a click on the drawer reaches the group's leader, the cabinet, whose
// own "onClick" raises its stock, and its counter shows the new count.
//
// Frames are 100 ms, counted from the shift's first frame; each shot is a
// run of its own.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::Rgb;

// The cabinet and the drawer (data/script/rooms/ward.lua), each as drawn
// and with its glow added at half strength (tools/gen-resource-data.py).
constexpr Rgb kCabinet{40, 100, 160}, kCabinetGlowing{60, 150, 240}, kDrawer{160, 100, 40},
    kDrawerGlowing{240, 150, 60};

// The drawer stands at (1080, 1096) on the level's canvas, 192 units square,
// which the view shows at half its size: its middle is at (588, 596).
const std::string kOverTheDrawer = "frame 1 mousemove 588 596\n";
const std::string kDrawerClick = kOverTheDrawer + "frame 2 click 588 596\n";

struct CabinetShot {
    const char* name;
    std::string input;
    bool glowing;
    int stock;  // the cabinet's, as its counter shows it
};

void PrintTo(const CabinetShot& s, std::ostream* out) { *out << s.name; }

class WardObjectsEndToEnd : public ::testing::TestWithParam<CabinetShot> {};

TEST_P(WardObjectsEndToEnd, BothMembersGlowUnderTheCursorAndAClickRaisesTheLeadersStock) {
    const CabinetShot& s = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = 6;
    play.input = s.input;
    play.stepMs = 100;
    KeshE2E::observe(dir, play,
                     {.frames = {play.frames},
                      .values = {{"stock", "node('cabinet').stock .. ' ' .. node('cabinet').displayStock"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "objects", play);
    // The room prints nothing: the observer's line is all there is.
    std::string out = run.result.out;
    const size_t line = out.find("frame ");
    if (line != std::string::npos) out.erase(line, out.find('\n', line) + 1 - line);
    EXPECT_EQ(out, "") << "the room prints nothing";
    const KeshTest::RgbPicture& picture = run.picture;
    ASSERT_EQ(picture.width, 1024u);
    EXPECT_EQ(KeshTest::findColour(picture, kCabinetGlowing).count > 0, s.glowing);
    EXPECT_EQ(KeshTest::findColour(picture, kDrawerGlowing).count > 0, s.glowing);
    EXPECT_EQ(KeshTest::findColour(picture, kCabinet).count > 0, !s.glowing);
    EXPECT_EQ(KeshTest::findColour(picture, kDrawer).count > 0, !s.glowing);
    const std::string stock = std::to_string(s.stock);
    EXPECT_EQ(KeshE2E::observed(run).text(play.frames, "stock"), stock + " " + stock) << "the stock and its counter";
}

INSTANTIATE_TEST_SUITE_P(
    Shots, WardObjectsEndToEnd,
    ::testing::Values(CabinetShot{"Untouched", "", false, 1},
                      CabinetShot{"TheCursorOverTheDrawer", kOverTheDrawer, true, 1},
                      CabinetShot{"AClickOnTheDrawer", kDrawerClick, true, 2},
                      CabinetShot{"TheCursorGoneAgain", kDrawerClick + "frame 3 mousemove 2 2\n", false, 2}),
    [](const ::testing::TestParamInfo<CabinetShot>& info) { return std::string(info.param.name); });

}  // namespace

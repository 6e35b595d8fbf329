// Overheads in the running program, on a fixture: the game's ward room with
// script/rooms/ward_visitor.lua, a visitor the game's own shift does not
// have, who pops in a moment after the shift starts with a request balloon
// over her head that shows a heart; before that neither shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

// The pixels of one colour right of x0; count 0 when there are none.
using Box = KeshTest::ColourArea;

Box find(const KeshTest::RgbPicture& picture, int r, int g, int b, unsigned x0) {
    return KeshTest::findColour(picture, {r, g, b}, 4, x0);
}

class OverheadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        data = KeshE2E::shiftSceneFixture(dir, {"script/rooms/ward.lua", "script/rooms/ward_visitor.lua"}, "", 512,
                                          384);
    }

    KeshTest::RgbPicture play(int frames) {
        const std::string shot = dir.path() + "/frame" + std::to_string(frames) + ".png";
        auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                      {"--headless", "--fixed-step", "16", "--frames", std::to_string(frames),
                                       "--screenshot", shot},
                                      data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return KeshTest::readRgbPng(shot);
    }

    KeshTest::TempDir dir;
    std::string data;
};

TEST_F(OverheadEndToEnd, AVisitorPopsInWithABalloonOverHerHead) {
    // The visitor stands right of the ward's own lamp (at 600 of 1024).
    const unsigned right = 360;
    const KeshTest::RgbPicture before = play(10);
    ASSERT_GT(before.width, 0u);
    EXPECT_EQ(find(before, 110, 100, 40, right).count, 0) << "the visitor has not come yet";
    EXPECT_EQ(find(before, 220, 40, 70, 0).count, 0) << "no heart anywhere";

    const KeshTest::RgbPicture after = play(60);
    ASSERT_GT(after.width, 0u);
    const Box visitor = find(after, 110, 100, 40, right);
    ASSERT_GT(visitor.count, 0) << "the visitor, popped in";
    const Box heart = find(after, 220, 40, 70, 0);
    ASSERT_GT(heart.count, 0) << "the heart in the balloon";
    EXPECT_LT(heart.bottom, visitor.top) << "over her head";
    const unsigned visitorMiddle = (visitor.left + visitor.right) / 2, heartMiddle = (heart.left + heart.right) / 2;
    EXPECT_LE(std::abs(int(heartMiddle) - int(visitorMiddle)), 4) << "centred over her";
    // The balloon's white body around the heart.
    const Box white = find(after, 255, 255, 255, right);
    EXPECT_GT(white.count, heart.count);
    EXPECT_LE(white.left, heart.left);
    EXPECT_GE(white.right, heart.right);
}

}  // namespace

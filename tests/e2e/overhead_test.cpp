// Overheads in the running program, on a fixture: the game's ward room with
// script/rooms/ward_visitor.lua, a visitor the game's own shift does not
// have, who pops in a moment after the shift starts with a request balloon
// over her head that shows a heart; before that neither shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

// The pixels of one colour right of x0; count 0 when there are none.
using Box = KeshTest::ColourArea;

Box find(const KeshTest::RgbPicture& picture, int r, int g, int b, unsigned x0) {
    return KeshTest::findColour(picture, {r, g, b}, 4, x0);
}

TEST(OverheadEndToEnd, AVisitorPopsInWithABalloonOverHerHead) {
    KeshTest::TempDir dir;
    const std::string data =
        KeshE2E::shiftSceneFixture(dir, {"script/rooms/ward.lua", "script/rooms/ward_visitor.lua"}, "", 512, 384);
    // Frames of 16 ms: the visitor comes 300 ms into the shift.
    constexpr int kBefore = 10, kAfter = 60;
    const std::string input = dir.path() + "/input.txt", observer = dir.path() + "/observe.lua",
                      before = dir.path() + "/before.png";
    KeshTest::writeFile(input, "frame " + std::to_string(kBefore) + " screenshot " + before + "\n");
    // Whether she shows, and her overhead: there and shown.
    const KeshE2E::Watch watch{.frames = {kBefore, kAfter},
                               .values = {{"visitor", "shown('visitor')"},
                                          {"overhead", "node('visitor').overhead ~= nil and "
                                                       "not node('visitor').overhead:isObsolete() and "
                                                       "node('visitor').overhead:isVisible()"}}};
    KeshTest::writeFile(observer, KeshE2E::observerScript(watch));
    const KeshE2E::GameRun run = KeshE2E::runWithScreenshot(
        data, {"--frames", std::to_string(kAfter), "--input", input, "--observe", observer}, dir.path() + "/after.png");
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(kBefore, "visitor"), "false") << "the visitor has not come yet";
    EXPECT_EQ(seen.text(kBefore, "overhead"), "false") << "nor her balloon";
    EXPECT_EQ(seen.text(kAfter, "visitor"), "true") << "the visitor, popped in";
    EXPECT_EQ(seen.text(kAfter, "overhead"), "true") << "with her balloon";

    // The pictures: no heart before; then the heart in the balloon over her
    // head (right of the ward's own lamp, at 600 of 1024).
    const unsigned right = 360;
    const KeshTest::RgbPicture beforePicture = KeshTest::readRgbPng(before);
    ASSERT_GT(beforePicture.width, 0u);
    EXPECT_EQ(find(beforePicture, 220, 40, 70, 0).count, 0) << "no heart anywhere";
    const KeshTest::RgbPicture& after = run.picture;
    ASSERT_GT(after.width, 0u);
    const Box visitor = find(after, 110, 100, 40, right);
    ASSERT_GT(visitor.count, 0) << "the visitor drawn";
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

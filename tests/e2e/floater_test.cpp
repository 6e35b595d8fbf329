// Floaters, flying hearts and balloons in the running program, on a fixture
// (the game's shifts make no floater with a bonus and no balloon at the
// screen's edge): the ward's room opened directly as the shift scene, whose
// floor a click handler of the test's own answers. A click makes a score
// floater with a bonus ("+1,234" in the floaters' font "corbel:default"),
// whose coin jump sends the heart ("heart_floater:game", with its trail from
// "effects:particles") to the score bar's marker, and shows a speech
// balloon over an object at the screen's right edge, which the balloon
// slides onto the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::ColourArea;
using KeshTest::findColour;
using KeshTest::Rgb;

// The floater's tint, the heart's core, the balloon's border ink and its
// text, and the interface's bar along the bottom.
constexpr Rgb kFloater{255, 0, 255};
constexpr Rgb kHeart{220, 40, 70};
constexpr Rgb kBalloonInk{40, 40, 60};
constexpr Rgb kBar{60, 70, 120};

// The balloon ink that was not in the picture before, below the picture's
// top third, where the ward's own patient Eve waits under her request
// balloon (the room's pictures are outlined in an ink close to it): the
// picture with every other pixel made black.
KeshTest::RgbPicture newInkBelowTheTop(const KeshTest::RgbPicture& picture, const KeshTest::RgbPicture& before) {
    KeshTest::RgbPicture ink = picture;
    for (unsigned y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < picture.width; ++x)
            if (y < picture.height / 3 || !KeshTest::near(picture.pixel(x, y), kBalloonInk, 4) ||
                KeshTest::near(before.pixel(x, y), kBalloonInk, 4))
                for (int c = 0; c < 3; ++c) ink.rgb[(size_t(y) * picture.width + x) * 3 + c] = 0;
    return ink;
}

class FloaterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // A click on the floor makes the floater at the bottom left and the
        // balloon over an object at the screen's right edge (positions in
        // screen units, 1024 x 768; the room's canvas is shown at half its
        // size).
        data = KeshE2E::shiftSceneFixture(dir, {"script/rooms/ward.lua"}, R"(
            texts.BALLOON_EDGE = "KEEP ME ON THE SCREEN"
            levelDesc.onMouseUp = function(self, object)
                if object then return false end
                local at = self.floaterLayer:toNodeLocal({ x = 160, y = 660 })
                self:createFloater({ name = "score", text = "+%s", score = 1234, x = at.x, y = at.y,
                    fontColor = { { r = 1, g = 0, b = 1 } }, bonus = { text = "x%s" }, bonusScores = { 2 },
                    coinJump = { tailEffect = "got_heart_trail" } })
                local edge = self.systemLayer:toNodeLocal({ x = 1016, y = 300 })
                local chart = self.systemLayer:newChild({ class = "Object", name = "chart", x = edge.x, y = edge.y })
                local balloon = self.balloonLayer:newChild({ class = "BalloonDialog", name = "edge",
                    textId = "BALLOON_EDGE", sidePadding = 32, topPadding = 28,
                    children = { { class = "Label", name = "message", x = 32, font = "corbel:default", textScale = 42,
                                   color0 = { r = 0.1, g = 0.5, b = 0.1 } } } })
                balloon:onShow()
                chart.messageDialogs = { balloon }
                chart:calcMessagePosition()
                return true
            end
        )",
                                          512, 384);
    }

    // The picture after that many frames of 50 ms, with a click on the
    // floor at frame 10 when asked; what the observer read (the texts
    // shown, the balloon) goes to seen.
    KeshTest::RgbPicture play(const char* frames, bool click, KeshE2E::Observed& seen) {
        const std::string png = dir.path() + "/shot" + frames + (click ? "click" : "") + ".png",
                          observer = dir.path() + "/observe.lua", input = dir.path() + "/input.txt";
        const int last = std::atoi(frames);
        KeshTest::writeFile(observer, KeshE2E::observerScript({.frames = {last},
                                                               .values = {{"texts", "shownTexts()"},
                                                                          {"balloon", "shown('edge')"}}}));
        KeshTest::writeFile(input, click ? "frame 10 mousemove 40 300\nframe 11 click 40 300\n" : "");
        const KeshTest::RunResult r = KeshTest::runProgram(
            KeshTest::gameExecutable(),
            {"--headless", "--frames", frames, "--fixed-step", "50", "--screenshot", png, "--input", input, "--observe",
             observer},
            data, {"KESH_LUA_ERRORS=1"}, KeshE2E::kHangGuardSeconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        seen = KeshE2E::observed(r.out);
        return r.exitCode == 0 ? KeshTest::readRgbPng(png) : KeshTest::RgbPicture();
    }

    KeshTest::TempDir dir;
    std::string data;
};

TEST_F(FloaterEndToEnd, AClickMakesAFloaterAHeartInFlightAndABalloonKeptOnScreen) {
    KeshE2E::Observed before, after;
    const KeshTest::RgbPicture quiet = play("24", false, before);
    ASSERT_GT(quiet.width, 0u);
    ASSERT_GT(findColour(quiet, kBar).count, 0) << "the interface's bar";
    const std::string quietTexts = before.text(24, "texts");
    EXPECT_EQ(quietTexts.find("+1,234"), std::string::npos) << "no floater: " << quietTexts;
    EXPECT_EQ(before.text(24, "balloon"), "false");
    EXPECT_EQ(findColour(quiet, kHeart).count, 0) << "no heart";

    const KeshTest::RgbPicture picture = play("24", true, after);
    ASSERT_GT(picture.width, 0u);
    // "+1,234" and "x2" beside it, popped in at the bottom left.
    const std::string texts = after.text(24, "texts");
    EXPECT_NE(texts.find("+1,234|x2"), std::string::npos) << texts;
    const ColourArea floater = findColour(picture, kFloater);
    ASSERT_GT(floater.count, 0) << "the floater";
    EXPECT_LT(floater.right, 160u);
    EXPECT_GT(floater.top, 280u);
    EXPECT_GT(floater.width(), 3 * floater.height()) << "a line of text";

    // The heart has left the floater and rises on its arc to the score
    // bar's marker, which stands at its empty left end (1354 of 2048).
    const ColourArea heart = findColour(picture, kHeart);
    ASSERT_GT(heart.count, 0) << "the heart in flight";
    EXPECT_LT(heart.bottom, floater.top) << "above the floater";
    EXPECT_LT(heart.right, 1354u / 4) << "not yet at the marker";

    // The balloon's body ends at the screen's right edge (its border, at
    // the canvas' half size, is thinner than a pixel), and is as wide as
    // its text needs.
    EXPECT_EQ(after.text(24, "balloon"), "true");
    EXPECT_NE(texts.find("KEEP ME ON THE SCREEN"), std::string::npos) << "the message: " << texts;
    const ColourArea ink = findColour(newInkBelowTheTop(picture, quiet), kBalloonInk);
    ASSERT_GT(ink.count, 0) << "the balloon";
    EXPECT_GE(ink.right, picture.width - 3);
    EXPECT_GT(ink.width(), 180u) << "the whole body";
    EXPECT_GT(findColour(picture, Rgb{26, 128, 26}, 6).count, 0) << "the message's ink";
}

}  // namespace

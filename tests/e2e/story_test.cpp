// Story mode in the running program, on a fixture (the game's shifts open
// with no story): the room of script/rooms/story.lua, whose level starts a
// story at its first tick, so the head-up display fades away (on a wide
// window the bar stays at the side) and the click-to-continue label fades in
// at the bottom, the skip button at the bottom of the bar's column; Return,
// which in story mode counts as a click, reaches the level script's
// "onMouseUp", which ends the story: label and button are hidden again.
// What shows (the hud, the bar's texts, SKIP and the label) is read from
// the game's state (observer.h); the pictures judge that nothing is drawn
// in the room's corner or over the bar.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

// Pixels of a screen region (client pixels, right and bottom excluded).
struct Region {
    unsigned left, top, right, bottom;
};

// The pixels of the region that differ from its background colour.
long drawnOver(const KeshTest::RgbPicture& picture, Region region, const int* background) {
    long n = 0;
    for (unsigned y = region.top; y < region.bottom && y < picture.height; ++y)
        for (unsigned x = region.left; x < region.right && x < picture.width; ++x)
            n += !KeshTest::near(picture.pixel(x, y), {background[0], background[1], background[2]}, 6);
    return n;
}

// The window is 640 x 360 pixels for 1024 x 576 units: the bar stands at
// the left side, the room's canvas fills the rest; the skip button stands
// at the bottom of the bar's column, clear of the room.
constexpr Region kCorner = {560, 318, 632, 340}; // the room's corner at the bottom right
constexpr Region kBar = {0, 280, 60, 314};      // the bar's panel between the tray and the skip, under nothing
const int kFloor[3] = {51, 178, 76};
const int kBarColor[3] = {60, 70, 120};

class StoryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // No scripted animation offers a skip here, so the level's own rule
        // hides the skip button every frame: a node of the level shows it
        // again after the level's tick while the story runs.
        data = KeshE2E::shiftSceneFixture(dir, {"script/rooms/story.lua"}, R"(
            table.insert(levelDesc.children, { class = "Sprite", name = "skipOffer",
                onTick = function() if level.storyRunning then level:showSkip() end end })
        )",
                                          640, 360);
    }

    KeshTest::TempDir dir;
    std::string data;
};

// Whether the text shows among those of the tree shown, "a|b|c".
bool among(const std::string& texts, const std::string& text) {
    return ("|" + texts + "|").find("|" + text + "|") != std::string::npos;
}

TEST_F(StoryEndToEnd, TheStoryFadesTheHudShowsItsLabelAndSkipAndReturnEndsIt) {
    struct Run {
        const char* what;
        int frames;
        const char* input;
        int hud, skip, label;  // 1 shown, 0 hidden, -1 either
        bool ended;
    };
    const Run runs[] = {
        {"before the fades", 3, "", 1, -1, -1, false},
        {"in the story", 120, "", 0, 1, 1, false},
        {"after Return", 120, "frame 60 key return\n", 0, 0, 0, true},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        // In the run's last frame, before its picture: whether the hud
        // shows, the bar's texts and every text shown.
        const int last = run.frames - 1;
        const std::string observer = dir.path() + "/observe.lua";
        KeshTest::writeFile(observer, KeshE2E::observerScript(
                                          {.frames = {last},
                                           .values = {{"hud", "tostring(alpha('hud') > 0)"},
                                                      {"bar", "hudTexts()"},
                                                      {"texts", "shownTexts()"}}}));
        const std::string shot = dir.path() + "/" + std::to_string(run.frames) + ".png";
        const KeshTest::RunResult result =
            KeshE2E::playFrames(dir, data, run.frames, shot, run.input, {"--observe", observer});
        EXPECT_EQ(result.out.find("story ended") != std::string::npos, run.ended) << result.out;
        const KeshE2E::Observed seen = KeshE2E::observed(result.out);
        EXPECT_EQ(seen.text(last, "hud"), run.hud ? "true" : "false") << "the hud";
        EXPECT_EQ(seen.text(last, "bar"), "DAY|1|SCORE|0|0|0|0|MENU") << "the bar at the side, which stays";
        const std::string texts = seen.text(last, "texts");
        if (run.skip >= 0) {
            EXPECT_EQ(among(texts, "SKIP"), run.skip == 1) << texts;
        }
        if (run.label >= 0) {
            EXPECT_EQ(among(texts, "CLICK TO CONTINUE"), run.label == 1) << texts;
        }

        const KeshTest::RgbPicture picture = KeshTest::readRgbPng(shot);
        ASSERT_GT(picture.width, 0u);
        EXPECT_EQ(drawnOver(picture, kCorner, kFloor), 0) << "nothing in the room's corner";
        EXPECT_EQ(drawnOver(picture, kBar, kBarColor), 0) << "nothing over the bar";
    }
}

}  // namespace

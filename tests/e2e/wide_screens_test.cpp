// The screens on windows of other shapes than 4:3, played on the project's
// data as it is through --input: 1024 x 768, 1280 x 800 (16:10) and
// 1280 x 720 (16:9). The game stays 1024 units wide, so the wider windows
// are 640 and 576 units high; every screen shows whole there, drawn smaller
// where it is taller, and takes its clicks where it is drawn.
//
// - A day's level start (748 units high) lies whole in the window, and a
//   click on its PLAY starts the shift.
// - The map's overlay shows CHANGE PLAYER at its top and MENU at its
//   bottom, and its PLAY takes it away.
// - The shift's close notice and its results, the window dragged from one
//   shape to the next while they show, lie whole in it; the notice makes
//   way for the results.
// - The menu's column keeps its buttons apart, and WHO IS WHO, clicked where
//   it stands, shows the gallery with its lower row of portraits whole.
// - The credits from the menu scroll in the middle of the window, the
//   overlay's heroine faded out.
//
// Which scene and dialogs show is read from the game's state (observer.h);
// the pictures judge where and how large they are drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace wide_screens_e2e {

using KeshTest::ColourArea;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, data/script/*.lua): the
// level start's plate, the label of the buttons that are their label, the
// results' paper, the close notice's plate, the menu's wide buttons, the
// gallery's portraits' cards, the credits' headers.
constexpr Rgb kStartPlate{242, 235, 205}, kTextButton{191, 51, 51}, kPaper{242, 235, 204}, kNoticePlate{51, 51, 153},
    kWideButton{80, 150, 170}, kPortraitCard{225, 235, 240}, kCreditsHeader{15, 237, 182};

// The scene shown and its open dialogs, read in those frames (observer.h).
KeshE2E::Watch whatShows(std::vector<int> frames, int offset = 0) {
    return {.frames = std::move(frames), .values = {{"scene", "scene()"}, {"dialogs", "dialogs()"}}, .offset = offset};
}

// A window's shape: its client size, and the game's units in it.
struct Shape {
    int width, height;
    double pixelsPerUnit() const { return width / 1024.0; }
    double unitHeight() const { return height / pixelsPerUnit(); }
    // The scale of a screen laid out for that many units of height; a
    // dialog drawn smaller keeps 8 units from the top and the bottom.
    double fit(double designHeight) const { return std::min(1.0, unitHeight() / designHeight); }
    double dialogFit(double designHeight) const {
        return designHeight > unitHeight() ? (unitHeight() - 16) / designHeight : 1.0;
    }
    // A point in units, as a client pixel.
    int px(double units) const { return int(units * pixelsPerUnit() + 0.5); }
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
    std::string resize(int frame) const {
        return "frame " + std::to_string(frame) + " resize " + std::to_string(width) + " " + std::to_string(height) + "\n";
    }
};
constexpr Shape kShapes[] = {{1024, 768}, {1280, 800}, {1280, 720}};
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name(); }
std::string shapeName(const testing::TestParamInfo<Shape>& info) { return info.param.name(); }

// The plays that run once for each shape, each its own test, so that they
// run side by side.
class WideScreensInEveryShape : public testing::TestWithParam<Shape> {};
INSTANTIATE_TEST_SUITE_P(WideScreensEndToEnd, WideScreensInEveryShape, testing::ValuesIn(kShapes), shapeName);
class WideScreensInTheOuterShapes : public testing::TestWithParam<Shape> {};
INSTANTIATE_TEST_SUITE_P(WideScreensEndToEnd, WideScreensInTheOuterShapes, testing::Values(kShapes[0], kShapes[2]),
                         shapeName);

// The colour's area lies whole in the picture: not on its outermost rows.
void expectInside(const ColourArea& area, const KeshTest::RgbPicture& picture, const char* what) {
    ASSERT_GT(area.count, 0) << what;
    EXPECT_GT(area.top, 0u) << what;
    EXPECT_LT(area.bottom, picture.height - 1) << what;
}

// A new player's start: the intro's click in the middle of the window and
// Return for day 1's level start (frames of 50 ms); the plate (720 x 748,
// PLAY's label 620 down in its middle) is drawn about the window's middle.
TEST_P(WideScreensInEveryShape, TheLevelStartLiesWholeAndItsPlayStartsTheShift) {
    const Shape& shape = GetParam();
    KeshTest::TempDir dir;
    const double s = shape.dialogFit(748), middleY = shape.unitHeight() / 2;
    const int playX = shape.px(512), playY = shape.px(middleY + (620 - 374) * s);
    KeshE2E::Play play;
    play.input = shape.resize(1) + "frame 110 click " + std::to_string(shape.width / 2) + " " +
                 std::to_string(shape.height / 2) + "\nframe 180 key return\n" + KeshE2E::clickAt(205, playX, playY);
    play.shots = {200};
    play.frames = 301;
    KeshE2E::observe(dir, play, whatShows({200, 300}));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "start", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(200, "scene"), "map");
    EXPECT_EQ(seen.text(200, "dialogs"), "levelStart");
    const KeshTest::RgbPicture& open = run.shots.at(200);
    ASSERT_EQ(open.width, unsigned(shape.width));
    ASSERT_EQ(open.height, unsigned(shape.height));
    const ColourArea plate = findColour(open, kStartPlate, 4);
    expectInside(plate, open, "the plate");
    EXPECT_NEAR(plate.height(), 748 * s * shape.pixelsPerUnit(), 4);
    EXPECT_GT(findColour(partOf(open, playX - 40, playY - 20, 80, 40), kTextButton, 30).count, 50) << "PLAY";
    // PLAY started the shift: the map and the level start are gone.
    EXPECT_EQ(seen.text(300, "scene"), "game");
    EXPECT_EQ(seen.text(300, "dialogs"), "");
}

// From a saved profile (frames of 100 ms): the overlay, drawn about the
// window's middle at the scale that fits its 768 units; CHANGE PLAYER at
// 100 and PLAY at 160 of them, MENU at 660 (each label's middle 20 lower).
TEST_P(WideScreensInEveryShape, TheMapsOverlayShowsItsButtonsAndItsPlayTakesItAway) {
    const Shape& shape = GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 4");
    const double s = shape.fit(768), middleY = shape.unitHeight() / 2;
    auto rowOf = [&](double y) { return shape.px(middleY + (y + 20 - 384) * s); };
    KeshE2E::Play play;
    play.stepMs = 100;
    play.input = shape.resize(1) + KeshE2E::clickAt(188, shape.width / 2, rowOf(160));
    play.shots = {185};
    play.frames = 231;
    KeshE2E::observe(dir, play, whatShows({185, 230}));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "overlay", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(185, "scene"), "map");
    EXPECT_EQ(seen.text(185, "dialogs"), "map_overlay");
    const KeshTest::RgbPicture& overlay = run.shots.at(185);
    ASSERT_EQ(overlay.height, unsigned(shape.height));
    const unsigned left = unsigned(shape.px(412)), width = unsigned(shape.px(200));
    for (double y : {100.0, 160.0, 660.0}) {
        const int row = rowOf(y);
        ASSERT_LT(row + 15, shape.height) << y;
        EXPECT_GT(findColour(partOf(overlay, left, unsigned(row - 15), width, 30), kTextButton, 30).count, 100) << y;
    }
    // PLAY took the overlay away: the map alone.
    EXPECT_EQ(seen.text(230, "scene"), "map");
    EXPECT_EQ(seen.text(230, "dialogs"), "");
}

// The ward's first shift from the profile of a player who finished episode
// 1 (frames of 100 ms from its first): it closes at 34 s, its notice settled
// by 34.6 s, and the results open at 35.1 s. The window is dragged from
// 1024 x 768 to each shape while they show.
TEST(WideScreensEndToEnd, TheShiftsCloseNoticeAndResultsLieWholeInEveryShapeTheWindowIsDraggedTo) {
    KeshTest::TempDir dir;
    struct Shot {
        int frame;
        const Shape& shape;
        bool results;
    };
    const Shot shots[] = {{346, kShapes[1], false}, {349, kShapes[2], false}, {366, kShapes[2], true},
                          {370, kShapes[1], true},  {374, kShapes[0], true}};
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = 375;
    play.input = kShapes[1].resize(300) + kShapes[2].resize(347) + kShapes[1].resize(367) + kShapes[0].resize(371);
    for (const Shot& shot : shots) play.shots.push_back(shot.frame);
    KeshE2E::observe(dir, play, whatShows(play.shots, KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)));
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "results", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.frame);
        EXPECT_EQ(seen.text(shot.frame, "scene"), "game");
        // The notice makes way for the results.
        EXPECT_EQ(seen.text(shot.frame, "dialogs"), shot.results ? "levelDone" : "shift_close");
        const KeshTest::RgbPicture& picture = run.shots.at(shot.frame);
        ASSERT_EQ(picture.height, unsigned(shot.shape.height));
        if (!shot.results) {
            const ColourArea notice = findColour(picture, kNoticePlate, 3);
            expectInside(notice, picture, "the notice");
            EXPECT_NEAR(notice.height(), 64 * shot.shape.pixelsPerUnit(), 3);
            continue;
        }
        // The score window (600 x 610, the money's row on it) at the scale
        // that fits the results' 768 units, its CONTINUE (380 down) on it.
        const ColourArea window = findColour(picture, kPaper, 3);
        expectInside(window, picture, "the score window");
        EXPECT_NEAR(window.height(), 610 * shot.shape.dialogFit(768) * shot.shape.pixelsPerUnit(), 4);
        EXPECT_GT(findColour(partOf(picture, window.left, window.top, window.width(), window.height()), kTextButton, 30)
                      .count,
                  50)
            << "CONTINUE";
    }
}

// The bands of rows in which the column x of the picture has the colour.
std::vector<std::pair<unsigned, unsigned>> bandsIn(const KeshTest::RgbPicture& picture, unsigned x, Rgb colour) {
    std::vector<std::pair<unsigned, unsigned>> bands;
    bool in = false;
    for (unsigned y = 0; y < picture.height; ++y) {
        const bool here = KeshTest::near(picture.pixel(x, y), colour, 12);
        if (here && !in) bands.push_back({y, y});
        if (here) bands.back().second = y;
        in = here;
    }
    return bands;
}

// From the profile of a player who has played the whole game (frames of
// 50 ms): the overlay's MENU at 1024 x 768 opens the menu's column of six
// buttons; the window dragged to each wider shape, the column stands apart
// on it; in the last, WHO IS WHO (the third button, 311 units from the
// left) is clicked where it stands and shows the gallery.
TEST(WideScreensEndToEnd, TheMenusColumnKeepsItsButtonsApartAndItsGalleryLiesWholeInAWideWindow) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 7, _unlockedShift = 1");
    const Shape& wide = kShapes[2];
    // Six buttons 64 units high, 80 apart (16 between two) about the middle
    // of the span from 200 down to 250 above the bottom.
    const double top = 200 + (wide.unitHeight() - 450 - 5 * 80) / 2;
    KeshE2E::Play play;
    play.frames = 480;
    play.input = "frame 420 click 512 680\n" + kShapes[1].resize(428) + kShapes[2].resize(436) +
                 KeshE2E::clickAt(445, wide.px(311), wide.px(top + 2 * 80));
    play.shots = {427, 433, 441, 479};
    KeshE2E::Watch watch = whatShows(play.shots);
    // The gallery, a page the menu opens among its buttons (one of which
    // has its name).
    watch.values.push_back({"gallery", "shownScene():hasDialog('whoiswho')"});
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "menu", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const Shape* shapes[] = {&kShapes[0], &kShapes[1], &kShapes[2]};
    const int columns[] = {427, 433, 441};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(shapes[i]->name());
        EXPECT_EQ(seen.text(columns[i], "dialogs"), "map_overlay,main_menu");
        EXPECT_EQ(seen.text(columns[i], "gallery"), "false");
        const KeshTest::RgbPicture& picture = run.shots.at(columns[i]);
        ASSERT_EQ(picture.height, unsigned(shapes[i]->height));
        // Down the buttons left of their labels.
        const auto bands = bandsIn(picture, unsigned(shapes[i]->px(311 - 165)), kWideButton);
        ASSERT_EQ(bands.size(), 6u) << "six buttons apart";
        EXPECT_GT(bands.front().first, 0u);
        EXPECT_LT(bands.back().second, picture.height - 1);
    }
    EXPECT_EQ(seen.text(479, "gallery"), "true") << "the gallery";
    const KeshTest::RgbPicture& gallery = run.shots.at(479);
    ASSERT_EQ(gallery.height, unsigned(wide.height));
    const ColourArea cards = findColour(gallery, kPortraitCard, 3);
    expectInside(cards, gallery, "the portraits");
}

// From the map's overlay (frames of 100 ms) the menu's CREDITS: their
// lines scroll up in the middle of the window, the heroine who stands at the
// right of the overlay (her left edge 780 units from the left, at its 4:3
// size) faded out.
TEST_P(WideScreensInTheOuterShapes, TheCreditsFromTheMenuScrollInTheMiddleOfTheWindow) {
    const Shape* shape = &GetParam();
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 4");
    const double s = shape->fit(768), middleY = shape->unitHeight() / 2;
    // Five buttons at least 80 apart: CREDITS the fourth.
    const double span = std::max(shape->unitHeight() - 450, 4.0 * 80), top = 200 + (shape->unitHeight() - 450 - span) / 2;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = 361;
    play.input = shape->resize(1) + KeshE2E::clickAt(198, shape->width / 2, shape->px(middleY + (680 - 384) * s)) +
                 KeshE2E::clickAt(218, shape->px(311), shape->px(top + 3 * span / 4));
    play.shots = {320, 360};
    KeshE2E::Watch watch = whatShows(play.shots);
    watch.values.push_back({"heroine", "alpha('ilvara')"});
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "credits", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (int frame : play.shots) {
        EXPECT_EQ(seen.text(frame, "dialogs"), "map_overlay,main_menu,credits") << frame << ": the credits";
        EXPECT_EQ(seen.text(frame, "heroine"), "0") << frame << ": the heroine faded out";
        const KeshTest::RgbPicture& picture = run.shots.at(frame);
        const ColourArea headers = findColour(picture, kCreditsHeader, 8);
        ASSERT_GT(headers.count, 200) << frame << ": their lines";
        EXPECT_GT(headers.left, 0u) << frame;
        EXPECT_NEAR((headers.left + headers.right) / 2.0, shape->width / 2.0, shape->px(4)) << frame;
    }
}

}  // namespace wide_screens_e2e

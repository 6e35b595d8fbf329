// The map's overlay and its menu, on the project's data as it is, played
// through --input from a saved profile: as the map comes in, the overlay's
// heroine zooms from twice her size to her own while the sky fades in;
// MENU puts the panel in place; CREDITS hides the overlay's controls, its
// heroine and the map's BALL GAME beneath it, and the logo travels into the
// middle of the credits, which scroll over the middle of the map; a click closes them and the menu
// and the controls come back; the menu's close, then PLAY zooms the heroine out until the map is
// clear.
//
// Which dialogs the map holds is read from the game's state (observer.h);
// the pictures judge the zooms, the panels' places and what shows of them.
//
// Frames are 50 ms; one run serves every shot.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

// A namespace of its own: a unity batch of the end-to-end tests puts
// other files' colours and frames beside these.
namespace map_menu_e2e {

using KeshTest::near;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, tools/art.py): the white
// of the heroine's cap, the red of the logo's cross and of the buttons'
// labels, the menu's paper, the plate behind the overlay's controls.
constexpr Rgb kCap{250, 250, 250}, kCross{210, 40, 50}, kPlayLabel{133, 46, 69}, kMenuPaper{242, 232, 205},
              kPlate{236, 244, 250}, kPlateDarkened{118, 122, 125};
// The column through the heroine's cap; a point of the logo's cross, and of
// PLAY's label; the columns through the cross of the logo on its way to the
// middle of the credits and there, in the middle of the window.
constexpr int kHeroineX = 870, kCrossX = 60, kCrossY = 70, kPlayX = 470, kPlayY = 179, kMiddleCrossFrom = 380,
              kMiddleCrossTo = 480;
// A point of the plate left of PLAY.
constexpr int kPlateX = 330, kPlateY = 190;
// The letters of the map's BALL GAME at the bottom left, under the overlay.
constexpr Rgb kBallGameUnderOverlay{95, 25, 25};

// The pixels of BALL GAME's letters.
long ballGame(const KeshTest::RgbPicture& picture) {
    return KeshTest::findColour(KeshTest::partOf(picture, 0, 690, 300, 70), kBallGameUnderOverlay, 3).count;
}

// The zoom in as the map comes; MENU, CREDITS, the click that ends them,
// the menu's close and PLAY; the zoom out.
constexpr int kZoomIn[] = {364, 368, 372}, kShown = 380, kMenuIn = 440, kLogoTravels = 500, kCreditsRun = 550,
              kMenuBack = 590, kControlsBack = 630, kZoomOut[] = {642, 646, 650}, kClear = 680;
const char* const kInput =
    "frame 420 click 512 680\n"   // the overlay's MENU
    "frame 470 click 311 438\n"   // CREDITS (between WHO IS WHO and QUIT)
    "frame 560 click 800 400\n"   // a click ends the credits
    "frame 600 click 604 65\n"    // the menu's close
    "frame 640 click 512 175\n";  // PLAY

// The top of the heroine's cap in that column, if she is there.
std::optional<int> capTop(const KeshTest::RgbPicture& picture) {
    for (unsigned y = 0; y < picture.height; ++y)
        if (near(picture.pixel(kHeroineX, y), kCap, 8)) return int(y);
    return std::nullopt;
}

// Below the plate and above MENU.
bool crossInTheMiddle(const KeshTest::RgbPicture& picture) {
    for (unsigned y = 300; y < 640; ++y)
        for (unsigned x = kMiddleCrossFrom; x <= kMiddleCrossTo; x += 4)
            if (near(picture.pixel(x, y), kCross, 40)) return true;
    return false;
}

TEST(MapMenuEndToEnd, TheOverlayZoomsInTheCreditsTakeItsLogoAndPlayZoomsItOut) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir);
    KeshE2E::Play play;
    play.frames = 700;
    play.input = kInput;
    play.shots = {kZoomIn[0], kZoomIn[1], kZoomIn[2], kShown,       kMenuIn,     kLogoTravels, kCreditsRun,
                  kMenuBack,  kControlsBack, kZoomOut[0], kZoomOut[1], kZoomOut[2], kClear};
    // The scene and every dialog it holds with its alpha, "map:map_overlay@1".
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = {{"shown", "scene() .. ':' .. dialogList()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "map_menu", play);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    for (int frame : play.shots) ASSERT_EQ(shot(frame).width, 1024u) << frame;
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    const std::pair<int, const char*> dialogs[] = {
        {kShown, "map:map_overlay@1"},
        {kMenuIn, "map:map_overlay@1 main_menu@1"},
        {kLogoTravels, "map:map_overlay@1 main_menu@1 credits@1"},
        {kCreditsRun, "map:map_overlay@1 main_menu@1 credits@1"},
        {kMenuBack, "map:map_overlay@1 main_menu@1"},
        {kControlsBack, "map:map_overlay@1"},
        {kZoomOut[2], "map:map_overlay@1"},
        {kClear, "map:"},
    };
    for (const auto& [frame, shown] : dialogs) EXPECT_EQ(seen.text(frame, "shown"), shown) << frame;

    // The heroine shrinks to her own size (her cap's top comes down to
    // 384), over the map darkened beneath the overlay.
    std::optional<int> last;
    for (int frame : kZoomIn) {
        SCOPED_TRACE(frame);
        const std::optional<int> top = capTop(shot(frame));
        ASSERT_TRUE(top);
        if (last) {
            EXPECT_GT(*top, *last);
        }
        last = top;
    }
    const std::optional<int> shown = capTop(shot(kShown));
    ASSERT_TRUE(shown);
    EXPECT_NEAR(*shown, 384, 4);
    EXPECT_GT(*shown, *last);
    EXPECT_TRUE(near(shot(kShown).pixel(40, 180), KeshE2E::kMeadowUnderOverlay)) << std::hex
                                                                                  << shot(kShown).pixel(40, 180);
    EXPECT_TRUE(near(shot(kShown).pixel(kCrossX, kCrossY), kCross, 20));
    EXPECT_TRUE(near(shot(kShown).pixel(kPlayX, kPlayY), kPlayLabel, 20));

    // MENU: the panel at the left edge.
    EXPECT_TRUE(near(shot(kMenuIn).pixel(100, 400), kMenuPaper)) << std::hex << shot(kMenuIn).pixel(100, 400);

    // CREDITS, opened over the menu: the menu out of view, the logo gone
    // from its corner and in the middle of the credits, the controls faded
    // with their plate, which no empty box takes the place of.
    EXPECT_TRUE(near(shot(kShown).pixel(kPlateX, kPlateY), kPlate, 6)) << std::hex
                                                                       << shot(kShown).pixel(kPlateX, kPlateY);
    for (int frame : {kLogoTravels, kCreditsRun}) {
        SCOPED_TRACE(frame);
        const KeshTest::RgbPicture& picture = shot(frame);
        EXPECT_FALSE(near(picture.pixel(kPlateX, kPlateY), kPlate, 12));
        EXPECT_FALSE(near(picture.pixel(kPlateX, kPlateY), kPlateDarkened, 12)) << std::hex
                                                                                 << picture.pixel(kPlateX, kPlateY);
        EXPECT_FALSE(near(picture.pixel(100, 400), kMenuPaper));
        EXPECT_FALSE(near(picture.pixel(kCrossX, kCrossY), kCross, 40));
        EXPECT_FALSE(near(picture.pixel(kPlayX, kPlayY), kPlayLabel, 20));
        EXPECT_TRUE(crossInTheMiddle(picture));
        EXPECT_EQ(ballGame(picture), 0) << "BALL GAME is not left over the credits";
    }
    EXPECT_GT(ballGame(shot(kShown)), 1000);
    // Their end brings the menu back, its close the overlay's controls.
    EXPECT_TRUE(near(shot(kMenuBack).pixel(100, 400), kMenuPaper));
    const KeshTest::RgbPicture& back = shot(kControlsBack);
    EXPECT_TRUE(near(back.pixel(kCrossX, kCrossY), kCross, 20));
    EXPECT_TRUE(near(back.pixel(kPlayX, kPlayY), kPlayLabel, 20));
    EXPECT_TRUE(near(back.pixel(kPlateX, kPlateY), kPlate, 6)) << std::hex << back.pixel(kPlateX, kPlateY);
    EXPECT_FALSE(crossInTheMiddle(back));
    EXPECT_EQ(ballGame(back), ballGame(shot(kShown))) << "BALL GAME back as it was";

    // PLAY: the heroine grows until the overlay has gone; the map is clear
    // (it holds no dialog, above).
    last.reset();
    for (int frame : kZoomOut) {
        SCOPED_TRACE(frame);
        const std::optional<int> top = capTop(shot(frame));
        ASSERT_TRUE(top);
        if (last) {
            EXPECT_LT(*top, *last);
        }
        last = top;
    }
    EXPECT_FALSE(capTop(shot(kClear)));
}

}  // namespace map_menu_e2e

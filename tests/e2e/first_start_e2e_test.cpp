// A new player's way through the project's data as it is, played with the
// mouse and keys through --input from a fresh profile: the story image,
// the intro in the reception (the heroine walks in, a line of text, a click
// to go on), the episode map, Return for the level start of the selected
// day and Return again into the shift, the menu out of the shift back to
// the map; then later starts from a saved profile that has seen the intro,
// as the first start leaves it: one goes through the branding straight to
// the map under its overlay, another quits the game through the map's menu.
//
// Frames are 50 ms. The screenshot is the last picture shown; a run with a
// frame limit shows the picture at the limit: a scene answers the window's
// close there with its quit question and the second close, 70 frames
// later, ends the game.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::near;
using KeshTest::Rgb;

// The colours the data draws: the reception's floor, desk and heroine; the
// ward's floor; the menu's panel and its wide buttons; the map's meadow,
// also under the overlay's 60% black; the ring of a checked day; the labels of
// the overlay's buttons; the quit question's panel.
constexpr Rgb kReceptionFloor{140, 115, 77}, kDesk{51, 77, 204}, kHeroine{230, 77, 128};
constexpr Rgb kWard{51, 179, 77}, kMenuPanel{242, 232, 205}, kWideButton{80, 150, 170};
using KeshE2E::kMeadow;
using KeshE2E::kMeadowUnderOverlay;
constexpr Rgb kCheckedRing{255, 215, 60};
constexpr Rgb kButtonLabel{191, 51, 51}, kQuestion{242, 235, 204}, kWhite{255, 255, 255};

// The first start, played on in the shift (its frames): the shift's MENU,
// the menu's MAP and the question's YES.
const char* const kMenuInTheShift = "frame 20 click 55 740\n";
const char* const kBackToTheMap = "frame 40 click 311 200\nframe 55 click 392 470\n";

// The pixels of the colour in the rows top to bottom (exclusive).
KeshTest::ColourArea findColourIn(const KeshTest::RgbPicture& picture, Rgb colour, unsigned top, unsigned bottom) {
    KeshTest::RgbPicture rows;
    rows.width = picture.width;
    rows.height = bottom - top;
    rows.rgb.assign(picture.rgb.begin() + long(top) * picture.width * 3,
                    picture.rgb.begin() + long(bottom) * picture.width * 3);
    KeshTest::ColourArea area = findColour(rows, colour);
    area.top += top;
    area.bottom += top;
    return area;
}

class FirstStartEndToEnd : public ::testing::Test {
protected:
    // Plays the project's data for `frames` frames (without a limit when
    // 0: the game must end by itself) with the input lines; the last
    // picture shown.
    KeshTest::RgbPicture play(const char* name, int frames, std::string input) {
        KeshTest::RgbPicture picture = KeshE2E::playTheData(dir_, name, frames, std::move(input)).picture;
        EXPECT_EQ(picture.width, 1024u) << name;
        return picture;
    }
    // A new player's start into the first shift, then `frames` frames of
    // it with the input lines (both counted in the shift's frames).
    KeshTest::RgbPicture playTheShift(int frames, const std::string& input) {
        KeshTest::RgbPicture picture = KeshE2E::playTheShift(dir_, "shift", frames, input).picture;
        EXPECT_EQ(picture.width, 1024u);
        return picture;
    }
    // The saved profiles' text (scrambled on disk).
    std::string savedProfiles() const { return KeshE2E::savedText(KeshE2E::savedPlayersFile(dir_)); }

    KeshTest::TempDir dir_;
};

TEST_F(FirstStartEndToEnd, TheIntroShowsTheHeroineAtTheDesk) {
    // The intro: the reception close up on the desk, the heroine arrived
    // beside it from the right, the line and the prompt along the bottom.
    KeshTest::RgbPicture p = play("intro", 125, "");
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(near(p.pixel(20, 20), kReceptionFloor)) << std::hex << p.pixel(20, 20);
    const KeshTest::ColourArea desk = findColour(p, kDesk), heroine = findColour(p, kHeroine);
    ASSERT_GT(desk.count, 0);
    ASSERT_GT(heroine.count, 0);
    EXPECT_NEAR(heroine.left, 712, 2) << "standing on her place, her picture centred over it, at twice its size";
    EXPECT_NEAR(heroine.right, 791, 2);
    EXPECT_GT(findColour(p, kWhite, 4).count, 500) << "the line and the prompt";
    EXPECT_GT(findColour(p, kWhite, 4).top, 560u);
    EXPECT_EQ(savedProfiles().find("hasSeenIntro"), std::string::npos) << "not before the click";

}

TEST_F(FirstStartEndToEnd, FromTheIntroIntoAShiftWhoseMenuOffersMapAndTryAgain) {
    // The click: the map; Return, Return: the ward's shift; its MENU: the
    // menu at the left edge with MAP and TRY AGAIN.
    KeshTest::RgbPicture p = playTheShift(30, kMenuInTheShift);
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(near(p.pixel(900, 700), kWard)) << std::hex << p.pixel(900, 700);
    EXPECT_TRUE(near(p.pixel(40, 700), kMenuPanel)) << std::hex << p.pixel(40, 700);
    for (unsigned y : {200u, 518u}) EXPECT_TRUE(near(p.pixel(150, y), kWideButton)) << y;

}

TEST_F(FirstStartEndToEnd, BackToTheMapWhereALockedDayStaysUncheckedAndTheIntroIsKeptAsSeen) {
    // MAP and YES: back on the map (no overlay), where a click on a day
    // that is still locked leaves the selected day the only one checked.
    KeshTest::RgbPicture p =
        playTheShift(160, std::string(kMenuInTheShift) + kBackToTheMap + "frame 150 click 362 280\n");
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(near(p.pixel(40, 180), kMeadow)) << std::hex << p.pixel(40, 180);
    // The left of day 2's disc: grey, not the ring of a checked day.
    EXPECT_FALSE(near(p.pixel(330, 270), kCheckedRing, 30)) << std::hex << p.pixel(330, 270);
    const std::string profiles = savedProfiles();
    EXPECT_NE(profiles.find("[\"hasSeenIntro\"] = true"), std::string::npos) << profiles;
}

TEST_F(FirstStartEndToEnd, ALaterStartShowsTheBrandingThenTheMapUnderItsOverlay) {
    // Every branding image, then the map under its overlay, whose PLAY
    // lies above the days and MENU below them, and no level start.
    KeshE2E::writeSavedProfile(dir_);
    KeshTest::RgbPicture p = play("again", 380, "");
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(near(p.pixel(40, 180), kMeadowUnderOverlay)) << std::hex << p.pixel(40, 180);
    const KeshTest::ColourArea playLabel = findColourIn(p, kButtonLabel, 0, 384);
    const KeshTest::ColourArea menuLabel = findColourIn(p, kButtonLabel, 384, 768);
    ASSERT_GT(playLabel.count, 0);
    ASSERT_GT(menuLabel.count, 0);
    EXPECT_LT(playLabel.bottom, 240u) << "above the first row of days";
    EXPECT_GT(menuLabel.top, 620u) << "below the last row";
    EXPECT_EQ(findColour(p, kQuestion).count, 0) << "no level start under the overlay";
}

TEST_F(FirstStartEndToEnd, ALaterStartLeavesTheGameThroughTheOverlaysMenu) {
    // The overlay's MENU, the menu's QUIT and the question's YES; the game
    // ends by itself, the question over the menu and the darkened map.
    KeshE2E::writeSavedProfile(dir_);
    KeshTest::RgbPicture p =
        play("quit", 0, "frame 395 click 512 680\nframe 402 click 311 359\nframe 410 click 392 470\n");
    ASSERT_GT(p.width, 0u);
    EXPECT_TRUE(near(p.pixel(40, 700), kMenuPanel)) << std::hex << p.pixel(40, 700);
    EXPECT_TRUE(near(p.pixel(512, 250), kQuestion)) << std::hex << p.pixel(512, 250);
    EXPECT_TRUE(near(p.pixel(1000, 700), kMeadowUnderOverlay)) << std::hex << p.pixel(1000, 700);
}

}  // namespace

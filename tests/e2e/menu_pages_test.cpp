// The menu's pages, on the project's data as it is, played through --input
// from the saved profile of a player who has played the whole game: the
// map's menu shows HOW TO PLAY, SETTINGS, WHO IS WHO, CREDITS, MUSIC and
// QUIT. SETTINGS opens the page beside the panel; the music knob dragged
// from 0.8 to 0.3 moves its fill with it and is kept in "registry.lua", and
// so are the hints switched off; MUSIC takes the page's place with the four
// songs, and SONG 2 plays; HOW TO PLAY's list scrolls under the wheel; WHO
// IS WHO shows the portraits in two rows, and a click on the first sends
// the rows to the page's edges and shows her over the page's paper.
//
// Frames are 50 ms; one run serves every shot.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::near;
using KeshTest::Rgb;

// The data's colours (data/script/menu_pages.lua, tools/gen-resource-data.py):
// a slider's fill and track, the profiles' tick, the pages' paper, the wide
// buttons, the ink of the drawings, the gallery's ground and its portraits'
// cards.
constexpr Rgb kFill{77, 179, 89}, kTrack{140, 140, 153}, kTick{82, 167, 98}, kPagePaper{242, 232, 205},
    kWideButton{80, 150, 170}, kInk{45, 40, 60}, kGallery{41, 56, 82}, kPortraitCard{225, 235, 240};

// The page lies at the screen's left edge, 124 units down: the music
// slider's track from (80, 374) to (480, 398), the hints' box at (60, 264).
constexpr int kTrackY = 386, kLowX = 150, kHighX = 300, kTickX = 75, kTickY = 288, kSongX = 100, kSongY = 300;
// The help list's pictures are centred on x 240; the gallery is drawn at
// half size from the screen's top left: the first portrait's card at
// (30, 240), the lower row's first at (30, 586) once the rows are sent off,
// and a point of the page clear of portraits and texts at (470, 520).
constexpr int kHelpX = 240, kCardX = 30, kCardY = 240, kLowerCardY = 586, kPageX = 470, kPageY = 520;
constexpr int kSettings = 460, kDragged = 485, kHintsOff = 500, kSongs = 545, kHelp = 565, kScrolled = 590,
              kGalleryShot = 615, kDetail = 640;
const char* const kPagesInput =
    "frame 420 click 512 680\n"  // the overlay's MENU
    "frame 440 click 311 263\n"  // SETTINGS
    "frame 470 mousemove 400 386\nframe 471 lbuttondown 400 386\nframe 473 mousemove 300 386\n"
    "frame 475 mousemove 200 386\nframe 477 lbuttonup 200 386\n"  // the music knob from 0.8 to 0.3
    "frame 490 click 80 284\n"   // SHOW HINTS off
    "frame 510 click 871 454\n"  // MUSIC (the menu beside the page)
    "frame 530 click 230 374\n"  // SONG 2
    "frame 550 click 771 200\n"  // HOW TO PLAY
    "frame 570 mousemove 240 400\nframe 571 wheel -6\n"
    "frame 600 click 791 327\n"  // WHO IS WHO
    "frame 620 click 62 260\n";  // the first portrait

// The first row from the top where the column meets the drawings' ink.
int firstInk(const KeshTest::RgbPicture& picture, int x) {
    for (unsigned y = 0; y < picture.height; ++y)
        if (near(picture.pixel(x, y), kInk, 12)) return int(y);
    return -1;
}

TEST(MenuPagesEndToEnd, TheSettingsKeepTheirChangesTheJukeboxPlaysTheHelpScrollsAndTheGalleryShowsACharacter) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 7, _unlockedShift = 1");
    KeshE2E::Play play;
    play.frames = 650;
    play.input = kPagesInput;
    play.shots = {kSettings, kDragged, kHintsOff, kSongs, kHelp, kScrolled, kGalleryShot, kDetail};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "menu_pages", play);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    for (int frame : play.shots) ASSERT_EQ(shot(frame).width, 1024u) << frame;

    // The music's fill reaches its knob: past x 300 at 0.8, short of it at
    // 0.3; the hints' tick goes.
    EXPECT_TRUE(near(shot(kSettings).pixel(kHighX, kTrackY), kFill)) << std::hex << shot(kSettings).pixel(kHighX, kTrackY);
    EXPECT_TRUE(near(shot(kSettings).pixel(kTickX, kTickY), kTick)) << std::hex << shot(kSettings).pixel(kTickX, kTickY);
    EXPECT_TRUE(near(shot(kDragged).pixel(kLowX, kTrackY), kFill));
    EXPECT_TRUE(near(shot(kDragged).pixel(kHighX, kTrackY), kTrack)) << std::hex << shot(kDragged).pixel(kHighX, kTrackY);
    EXPECT_TRUE(near(shot(kHintsOff).pixel(kTickX, kTickY), kPagePaper)) << std::hex << shot(kHintsOff).pixel(kTickX, kTickY);
    // The jukebox's songs in the page's place.
    EXPECT_TRUE(near(shot(kSongs).pixel(kSongX, kSongY), kWideButton)) << std::hex << shot(kSongs).pixel(kSongX, kSongY);
    // The first help picture's card under its header, then moved up by the
    // wheel.
    const int helpTop = firstInk(shot(kHelp), kHelpX), scrolledTop = firstInk(shot(kScrolled), kHelpX);
    EXPECT_GT(helpTop, 40);
    EXPECT_LT(helpTop, 80);
    EXPECT_NE(scrolledTop, helpTop);
    // The gallery's portraits in two rows; the first's click leaves the
    // page's paper where its row was, the lower row further down.
    EXPECT_TRUE(near(shot(kGalleryShot).pixel(kCardX, kCardY), kPortraitCard))
        << std::hex << shot(kGalleryShot).pixel(kCardX, kCardY);
    EXPECT_TRUE(near(shot(kGalleryShot).pixel(kPageX, kPageY), kGallery)) << std::hex << shot(kGalleryShot).pixel(kPageX, kPageY);
    EXPECT_TRUE(near(shot(kDetail).pixel(kCardX, kCardY), kPagePaper)) << std::hex << shot(kDetail).pixel(kCardX, kCardY);
    EXPECT_TRUE(near(shot(kDetail).pixel(kPageX, kPageY), kPagePaper)) << std::hex << shot(kDetail).pixel(kPageX, kPageY);
    EXPECT_TRUE(near(shot(kDetail).pixel(kCardX, kLowerCardY), kPortraitCard))
        << std::hex << shot(kDetail).pixel(kCardX, kLowerCardY);

    const std::string registry =
        KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/registry.lua");
    EXPECT_NE(registry.find("[\"musicvolume\"] = 0.30000001192092896,"), std::string::npos) << registry;
    EXPECT_NE(registry.find("[\"usehints\"] = false,"), std::string::npos) << registry;
}

}  // namespace

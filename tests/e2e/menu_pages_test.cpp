// The menu's pages, on the project's data as it is, played through --input
// from the saved profile of a player who has played the whole game: the
// map's menu shows SETTINGS, CREDITS, MUSIC and QUIT. SETTINGS opens the
// page beside the panel; the music knob dragged from 0.8 to 0.3 moves its
// fill with it and is kept in "registry.lua", and so are the hints
// switched off; MUSIC takes the page's place with the four songs, and
// SONG 2 plays.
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
// buttons.
constexpr Rgb kFill{77, 179, 89}, kTrack{140, 140, 153}, kTick{82, 167, 98}, kPagePaper{242, 232, 205},
    kWideButton{80, 150, 170};

// The page lies at the screen's left edge, 124 units down: the music
// slider's track from (80, 374) to (480, 398), the hints' box at (60, 264).
constexpr int kTrackY = 386, kLowX = 150, kHighX = 300, kTickX = 75, kTickY = 288, kSongX = 100, kSongY = 300;
constexpr int kSettings = 460, kDragged = 485, kHintsOff = 500, kSongs = 560;
const char* const kPagesInput =
    "frame 420 click 512 680\n"  // the overlay's MENU
    "frame 440 click 311 200\n"  // SETTINGS
    "frame 470 mousemove 400 386\nframe 471 lbuttondown 400 386\nframe 473 mousemove 300 386\n"
    "frame 475 mousemove 200 386\nframe 477 lbuttonup 200 386\n"  // the music knob from 0.8 to 0.3
    "frame 490 click 80 284\n"   // SHOW HINTS off
    "frame 510 click 870 412\n"  // MUSIC (the menu beside the page)
    "frame 530 click 230 374\n";  // SONG 2

TEST(MenuPagesEndToEnd, TheSettingsKeepTheMusicVolumeAndTheHintsAndTheJukeboxPlaysASong) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 7, _unlockedShift = 1");
    KeshE2E::Play play;
    play.frames = 600;
    play.input = kPagesInput;
    play.shots = {kSettings, kDragged, kHintsOff, kSongs};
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

    const std::string registry =
        KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/registry.lua");
    EXPECT_NE(registry.find("[\"musicvolume\"] = 0.30000001192092896,"), std::string::npos) << registry;
    EXPECT_NE(registry.find("[\"usehints\"] = false,"), std::string::npos) << registry;
}

}  // namespace

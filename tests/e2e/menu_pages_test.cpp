// The menu's pages, on the project's data as it is, played through --input
// from the saved profile of a player who has played the whole game: the
// map's menu shows HOW TO PLAY, SETTINGS, WHO IS WHO, CREDITS, MUSIC and
// QUIT. SETTINGS opens the page beside the panel; the music knob dragged
// from 0.8 to 0.3 moves its fill with it and is kept in "registry.lua", and
// so are the hints switched off; MUSIC takes the page's place with the four
// songs, and SONG 2 plays; HOW TO PLAY's list scrolls under the wheel; WHO
// IS WHO shows the portraits in two rows, and a click on the first sends
// the rows to the page's edges and shows her over the page's paper; a click
// on each of the others shows that character's card, whose lines of text
// lie apart from each other at the data's text sizes.
// The panel's close, the gallery still open, closes the menu; the overlay's
// MENU opens it again and CREDITS, the whole game being played, plays the
// final story; its click leads back to the map, which takes clicks again:
// its new challenge day opens its level start.
//
// Frames are 50 ms; one run serves every shot.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

// A namespace of its own: a unity batch of the end-to-end tests puts
// other files' colours and frames beside these.
namespace menu_pages_e2e {

using KeshTest::near;
using KeshTest::Rgb;

// The data's colours (data/script/menu_pages.lua, tools/gen-resource-data.py):
// a slider's fill and track, the profiles' tick, the pages' paper, the wide
// buttons, the ink of the drawings, the gallery's ground and its portraits'
// cards.
constexpr Rgb kFill{77, 179, 89}, kTrack{140, 140, 153}, kTick{40, 150, 70}, kPagePaper{242, 232, 205},
    kWideButton{80, 150, 170}, kInk{45, 40, 60}, kGallery{41, 56, 82}, kPortraitCard{225, 235, 240};

// The pages are drawn smaller than their own units, at most 383 wide, so
// that the panel beside them keeps its close button (605 right of the
// panel's left edge) whole on the screen; the panel's buttons lie 311 right
// of the page's right edge. The settings page, at 383 / 560 of its size,
// lies at the screen's left edge 206 down: the music slider's track from
// (55, 377) to (328, 393), the hints' box at (41, 302); the jukebox, at
// 383 / 460, 192 down.
constexpr int kTrackY = 385, kLowX = 100, kHighX = 220, kTickX = 52, kTickY = 320, kSongX = 50, kSongY = 283;
// The help list, at 0.8, has its pictures centred on x 192; the gallery is
// drawn at 383 / 780 of its size from the screen's left edge, 7 down: the
// first portrait's card at (30, 240), the upper row's first at (30, 40)
// and the lower row's at (30, 610) once the rows are sent to the page's
// edges, and a point of the page clear of portraits and texts at (350, 520).
constexpr int kHelpX = 192, kCardX = 30, kCardY = 240, kTopCardY = 40, kLowerCardY = 610, kPageX = 350,
              kPageY = 520;
constexpr int kSettings = 460, kDragged = 485, kHintsOff = 500, kSongs = 545, kHelp = 565, kScrolled = 590,
              kGalleryShot = 615, kDetail = 640, kMenuClosed = 730, kStory = 850, kMapBack = 970, kDayOpen = 1000;
// The other six cards, each shown 5 frames after its portrait's click (the
// rows stand whole at the page's top and bottom edges once sent there).
constexpr int kCards[] = {650, 660, 670, 680, 690, 700};
const char* const kPagesInput =
    "frame 420 click 512 680\n"  // the overlay's MENU
    "frame 440 click 311 239\n"  // SETTINGS
    "frame 470 mousemove 280 385\nframe 471 lbuttondown 280 385\nframe 473 mousemove 230 385\n"
    "frame 475 mousemove 180 385\nframe 476 mousemove 140 385\nframe 477 lbuttonup 140 385\n"  // the music knob from 0.8 to 0.3
    "frame 490 click 56 314\n"   // SHOW HINTS off
    "frame 510 click 703 479\n"  // MUSIC (the panel beside the page)
    "frame 530 click 195 344\n"  // SONG 2
    "frame 550 click 702 159\n"  // HOW TO PLAY
    "frame 570 mousemove 192 400\nframe 571 wheel -6\n"
    "frame 600 click 695 319\n"  // WHO IS WHO
    "frame 620 click 62 260\n"   // the first portrait
    "frame 645 click 157 40\nframe 655 click 252 40\n"  // the upper row's others
    "frame 665 click 62 610\nframe 675 click 157 610\nframe 685 click 252 610\nframe 695 click 347 610\n"
    "frame 710 click 995 65\n"   // the panel's close, the gallery open
    "frame 740 click 512 680\n"  // the overlay's MENU again
    "frame 760 click 311 399\n"  // CREDITS: the final story
    "frame 855 click 512 400\n"  // its click: back to the map
    "frame 980 click 512 278\n";  // the map's challenge day

// The first row from the top where the column meets the drawings' ink.
int firstInk(const KeshTest::RgbPicture& picture, int x) {
    for (unsigned y = 0; y < picture.height; ++y)
        if (near(picture.pixel(x, y), kInk, 12)) return int(y);
    return -1;
}

// The heights of the bands of rows in which the part of the picture from
// (left, top) to (right, bottom) has any pixel other than the page's paper,
// from the top: each line of text is one band, with rows of paper between
// it and the next; lines that overlap make one band taller than a line.
std::vector<int> textBands(const KeshTest::RgbPicture& picture, unsigned left, unsigned top, unsigned right,
                           unsigned bottom) {
    std::vector<int> bands;
    int height = 0;
    for (unsigned y = top; y < bottom; ++y) {
        bool ink = false;
        for (unsigned x = left; x < right && !ink; ++x) ink = !near(picture.pixel(x, y), kPagePaper, 40);
        if (ink) {
            ++height;
        } else if (height > 0) {
            bands.push_back(height);
            height = 0;
        }
    }
    if (height > 0) bands.push_back(height);
    return bands;
}

TEST(MenuPagesEndToEnd, FromAPlayedGameThroughEveryPageAndBackToTheMapWhichTakesClicks) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 7, _unlockedShift = 1");
    KeshE2E::Play play;
    play.frames = 1010;
    play.input = kPagesInput;
    play.shots = {kSettings, kDragged, kHintsOff, kSongs, kHelp, kScrolled, kGalleryShot, kDetail, kMenuClosed,
                  kStory, kMapBack, kDayOpen};
    play.shots.insert(play.shots.end(), std::begin(kCards), std::end(kCards));
    KeshE2E::observe(dir, play,
                     {.frames = {kDetail, kMenuClosed, kStory, kMapBack, kDayOpen},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "menu_pages", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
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
    EXPECT_GT(helpTop, 100);
    EXPECT_LT(helpTop, 150);
    EXPECT_NE(scrolledTop, helpTop);
    // The gallery's portraits in two rows; the first's click sends the
    // upper row to the page's top and the lower row further down, the card
    // between them.
    EXPECT_TRUE(near(shot(kGalleryShot).pixel(kCardX, kCardY), kPortraitCard))
        << std::hex << shot(kGalleryShot).pixel(kCardX, kCardY);
    EXPECT_TRUE(near(shot(kGalleryShot).pixel(kPageX, kPageY), kGallery)) << std::hex << shot(kGalleryShot).pixel(kPageX, kPageY);
    EXPECT_TRUE(near(shot(kDetail).pixel(kCardX, kTopCardY), kPortraitCard))
        << std::hex << shot(kDetail).pixel(kCardX, kTopCardY);
    EXPECT_TRUE(near(shot(kDetail).pixel(kPageX, kPageY), kPagePaper)) << std::hex << shot(kDetail).pixel(kPageX, kPageY);
    EXPECT_TRUE(near(shot(kDetail).pixel(kCardX, kLowerCardY), kPortraitCard))
        << std::hex << shot(kDetail).pixel(kCardX, kLowerCardY);

    // Every character's card (its paper to x 366): beside her picture (to x
    // 180, down to y 268) her name in one line of the largest text (36 rows
    // with its outline) and her function in lines of 23 rows; below it the
    // traits, her story and what she loves, in lines of 21 rows, down to the
    // paper's bottom edge at y 575. Each band of text rows is one line, none
    // two run into each other.
    std::vector<int> cards = {kDetail};
    cards.insert(cards.end(), std::begin(kCards), std::end(kCards));
    for (int frame : cards) {
        const std::vector<int> beside = textBands(shot(frame), 186, 112, 362, 270),
                               below = textBands(shot(frame), 20, 275, 362, 570);
        ASSERT_GE(beside.size(), 2u) << frame << ": the name and the function";
        EXPECT_LE(beside[0], 37) << frame;
        for (size_t i = 1; i < beside.size(); ++i) EXPECT_LE(beside[i], 24) << frame << ", beside, line " << i;
        EXPECT_GE(below.size(), 5u) << frame << ": three traits, the story and what she loves";
        for (size_t i = 0; i < below.size(); ++i) EXPECT_LE(below[i], 22) << frame << ", below, line " << i;
    }

    // The panel's close, with a page open, takes the menu and the page away.
    EXPECT_EQ(seen.text(kDetail, "shown"), "map:map_overlay,main_menu") << "the page in the menu";
    EXPECT_EQ(seen.text(kMenuClosed, "shown"), "map:map_overlay");
    // The story, then the map again, and its day's level start at a click.
    EXPECT_EQ(seen.text(kStory, "shown"), "roam:") << "the story, not the map";
    EXPECT_EQ(seen.text(kMapBack, "shown"), "map:");
    EXPECT_EQ(seen.text(kDayOpen, "shown"), "map:levelStart");

    const std::string registry =
        KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/registry.lua");
    // The knob let go about 0.3 along the track (the page drawn smaller
    // than its units, not at 0.3 exactly).
    const size_t volume = registry.find("[\"musicvolume\"] = ");
    ASSERT_NE(volume, std::string::npos) << registry;
    EXPECT_NEAR(std::stod(registry.substr(volume + 18)), 0.3, 0.02) << registry;
    EXPECT_NE(registry.find("[\"usehints\"] = false,"), std::string::npos) << registry;
}

}  // namespace menu_pages_e2e

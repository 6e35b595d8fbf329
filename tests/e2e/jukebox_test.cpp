// The jukebox on the project's data as it is, from the saved profile of a
// player who has played the whole game: the map's menu opens MUSIC, whose
// page names the four songs on their buttons. Before a click it asks for
// one; each song clicked is marked by the gold bar level with its button
// and named under the buttons ("NOW PLAYING: " and the button's name, so
// that the line is as wide as that text in the page's font), the others
// unmarked; the page opened again shows the song that still plays.
//
// Frames are 50 ms.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace jukebox_e2e {

using KeshTest::near;
using KeshTest::Rgb;

// The data's colours (data/script/menu_pages.lua): the playing mark and
// the page's paper.
constexpr Rgb kMark{242, 191, 51}, kPagePaper{242, 232, 205};
// The page, at 378/460 of its units (the menu leaves it 378 units beside
// its panel at 4:3, so that its close button stays whole), from the
// screen's left edge 195 down: the mark 22 units from its left, the
// buttons' middles 112 units down and 72 apart, the line that names the
// song from 400 units down.
constexpr double kScale = 378.0 / 460.0;
constexpr int kPageTop = 195, kMarkX = 19, kLineTop = 520, kLineBottom = 560, kPageRight = 390;
int buttonY(int song) { return kPageTop + int((40 + 72 * song) * kScale); }

// The song names of the buttons (the data's texts "SONG_1".."SONG_4").
const char* const kNames[] = {"FUNERAL MARCH", "HEARTS WALTZ", "ALL THINGS PASS", "IT GETS BETTER"};

// The width in pixels of a line of the pixel font (data/fonts/pixel.lua:
// glyphs 10 wide, spaces 8, 2 between) at the line's text size of 18
// units (the font's own is 14) on the page.
double lineWidth(const std::string& text) {
    int units = -2;
    for (char c : text) units += (c == ' ' ? 8 : 10) + 2;
    return units * 18.0 / 14.0 * kScale;
}

// The columns of the page's name line that carry ink: its left and right
// (-1, -1 without any).
std::pair<int, int> inkedColumns(const KeshTest::RgbPicture& picture) {
    int left = -1, right = -1;
    for (int x = 0; x < kPageRight; ++x)
        for (int y = kLineTop; y < kLineBottom; ++y)
            if (!near(picture.pixel(x, y), kPagePaper, 40)) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return {left, right};
}

TEST(JukeboxEndToEnd, EachSongClickedIsMarkedAndNamedAndStillShownWhenThePageOpensAgain) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 7, _unlockedShift = 1");
    // The overlay's MENU, then its MUSIC; a song every 15 frames, each
    // pictured 10 frames after its click; then SETTINGS and MUSIC again.
    constexpr int kNone = 460, kFirstClick = 465, kReopened = 560;
    KeshE2E::Play play;
    play.frames = 570;
    play.input = "frame 420 click 512 680\nframe 440 click 310 479\n";
    play.shots = {kNone, kReopened};
    for (int song = 1; song <= 4; ++song) {
        const int frame = kFirstClick + 15 * (song - 1);
        play.input += KeshE2E::clickAt(frame, 195, buttonY(song));
        play.shots.push_back(frame + 10);
    }
    play.input += "frame 535 click 703 239\nframe 545 click 703 479\n";
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "jukebox", play);

    // Which button the mark stands level with: 0 for none.
    auto marked = [](const KeshTest::RgbPicture& picture) {
        int found = 0;
        for (int song = 1; song <= 4; ++song)
            if (near(picture.pixel(kMarkX, buttonY(song)), kMark, 12)) found = found ? -1 : song;
        return found;
    };
    struct Case {
        int frame, song;
    };
    const Case cases[] = {{kNone, 0}, {475, 1}, {490, 2}, {505, 3}, {520, 4}, {kReopened, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        const KeshTest::RgbPicture& shot = run.shots.at(c.frame);
        ASSERT_EQ(shot.width, 1024u);
        EXPECT_EQ(marked(shot), c.song);
        const std::string line =
            c.song ? std::string("NOW PLAYING: ") + kNames[c.song - 1] : std::string("CLICK A SONG TO PLAY IT");
        const auto [left, right] = inkedColumns(shot);
        ASSERT_GE(left, 0) << "no line";
        // Centred on the page's middle, its ink within its outline of the
        // glyphs' width.
        EXPECT_NEAR(right - left, lineWidth(line), 6) << line;
        EXPECT_NEAR((left + right) / 2.0, 230 * kScale, 4) << line;
    }
}

}  // namespace jukebox_e2e

// The map's endless minigame, on the project's data as it is, played
// through --input from a saved profile: the map's BALL GAME opens the
// container over the map, with three lit heart markers on its time bar;
// after 5 s the shortest heart's time is used up and its marker goes dark
// (at 6 s of play one marker is dark).
// Three clicks on the balls win the game: the container waits a moment,
// fades out and the map is back. Another run leaves the balls alone: the
// time runs out at 15 s, every marker dark, and the map is back as well.
//
// A player who has never played it gets Ruth's explanation first: the
// tutorial's panel dims the game and her note has an OK; the clock stands
// and the balls take no clicks until the OK, then the game plays as ever.
// The saved profile remembers it, as a later start reads it: the game
// opens without.
//
// Frames are 50 ms.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace EndlessGameTest {

using KeshTest::near;
using KeshTest::Rgb;

// The container's panel, a lit and a dark heart marker, the ball
// (data/script/minigames.lua, tools/gen-resource-data.py).
constexpr Rgb kPaper{242, 234, 204}, kLitHeart{220, 40, 70}, kDarkHeart{110, 100, 110}, kBall{70, 130, 230};

// On screen: the three markers' middles (the bar's left end, a third and
// two thirds along it), the balls' middles, a point of the panel and one
// of the meadow beside it.
constexpr int kMarkerY = 578;
constexpr int kMarkerXs[] = {262, 429, 595};
constexpr int kBallY = 374;
constexpr int kBallXs[] = {312, 512, 712};
constexpr int kPanelX = 220, kPanelY = 200, kMeadowX = 100, kMeadowY = 150;

// A player whose first day the map has presented already: nothing opens
// over the map by itself. The first has never played the endless game;
// the second has had it explained.
const char* const kNeverPlayed = "sh = { { { sua = true } } }";
const char* const kFirstDayPresented =
    "sh = { { { sua = true } } }, properties = { hasSeenIntro = true, hasSeenMinigamesTutorial = { RandomGame = true } }";

// The overlay's PLAY; Escape for the level start of the selected day that
// the map opens; the map's BALL GAME. The container has grown in and the
// game runs from frame kStart.
const std::string kOpenTheGame = "frame 376 click 512 175\nframe 404 key escape\nframe 412 click 145 718\n";
constexpr int kStart = 422;

// An input line: a click at (x, y) in that frame.
std::string click(int frame, int x, int y) {
    return "frame " + std::to_string(frame) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The three balls clicked, two frames apart, the last in frame won.
std::string clickTheBalls(int won) {
    std::string lines;
    for (int i = 0; i < 3; ++i) lines += click(won - 4 + 2 * i, kBallXs[i], kBallY);
    return lines;
}

Rgb asRgb(uint32_t pixel) { return Rgb{int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)}; }

std::string describe(const KeshTest::RgbPicture& picture, int x, int y) {
    char text[32];
    std::snprintf(text, sizeof text, "%06x at %d,%d", picture.pixel(x, y) & 0xffffff, x, y);
    return text;
}

// The markers lit (true) or dark (false), left to right.
void expectMarkers(const KeshTest::RgbPicture& picture, std::initializer_list<bool> lit) {
    int i = 0;
    for (bool on : lit) {
        const int x = kMarkerXs[i++];
        EXPECT_TRUE(near(picture.pixel(x, kMarkerY), on ? kLitHeart : kDarkHeart, 8)) << describe(picture, x, kMarkerY);
    }
}

// Ruth's picture (her white coat) and her note's card; the tutorial's
// panel over a ball; the time bar's fill at its right end while the time
// is all there.
constexpr Rgb kCoat{248, 248, 245}, kCard{255, 255, 255}, kFullBar{80, 190, 90};
constexpr int kCoatX = 254, kCoatY = 330, kCardX = 790, kCardY = 312, kBarEndX = 750, kBarY = 578;

TEST(EndlessGameEndToEnd, ThreeBallsClickedInTimeWinTheGameAndTheMapIsBack) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kFirstDayPresented);
    KeshE2E::Play play;
    const int won = kStart + 120;
    play.input = kOpenTheGame + clickTheBalls(won);
    play.shots = {kStart + 2, kStart + 110, won + 10, won + 60};
    play.frames = won + 70;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "endless-won", play);

    const KeshTest::RgbPicture& start = run.shots.at(kStart + 2);
    ASSERT_EQ(start.width, 1024u);
    EXPECT_TRUE(near(start.pixel(kPanelX, kPanelY), kPaper, 4)) << describe(start, kPanelX, kPanelY);
    for (int x : kBallXs) EXPECT_TRUE(near(start.pixel(x, kBallY), kBall, 8)) << describe(start, x, kBallY);
    // The explanation seen before: no Ruth, no note.
    EXPECT_FALSE(near(start.pixel(kCoatX, kCoatY), kCoat, 8)) << describe(start, kCoatX, kCoatY);
    EXPECT_FALSE(near(start.pixel(kCardX, kCardY), kCard, 4)) << describe(start, kCardX, kCardY);
    expectMarkers(start, {true, true, true});
    expectMarkers(run.shots.at(kStart + 110), {true, true, false});

    // Won: the balls gone, the panel still there while it waits.
    const KeshTest::RgbPicture& waiting = run.shots.at(won + 10);
    EXPECT_TRUE(near(waiting.pixel(kPanelX, kPanelY), kPaper, 4)) << describe(waiting, kPanelX, kPanelY);
    for (int x : kBallXs) EXPECT_FALSE(near(waiting.pixel(x, kBallY), kBall, 8)) << describe(waiting, x, kBallY);
    expectMarkers(waiting, {true, true, false});
    // Then it has faded out: the map, no longer darkened.
    const KeshTest::RgbPicture& back = run.shots.at(won + 60);
    EXPECT_TRUE(near(back.pixel(kPanelX, kPanelY), asRgb(back.pixel(kMeadowX, kMeadowY)), 4))
        << describe(back, kPanelX, kPanelY);
    EXPECT_TRUE(near(back.pixel(kMeadowX, kMeadowY), KeshE2E::kMeadow)) << describe(back, kMeadowX, kMeadowY);
}

TEST(EndlessGameEndToEnd, TheBallsLeftAloneTheTimeRunsOutAt15SecondsAndTheMapIsBack) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kFirstDayPresented);
    KeshE2E::Play play;
    play.input = kOpenTheGame;
    const int timeUp = kStart + 300;
    play.shots = {timeUp - 4, timeUp + 4, timeUp + 70};
    play.frames = timeUp + 80;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "endless-lost", play);

    // Just before the end one heart is left; then none, the balls still
    // there while it waits; then the map.
    expectMarkers(run.shots.at(timeUp - 4), {true, false, false});
    const KeshTest::RgbPicture& lost = run.shots.at(timeUp + 4);
    expectMarkers(lost, {false, false, false});
    for (int x : kBallXs) EXPECT_TRUE(near(lost.pixel(x, kBallY), kBall, 8)) << describe(lost, x, kBallY);
    const KeshTest::RgbPicture& back = run.shots.at(timeUp + 70);
    EXPECT_TRUE(near(back.pixel(kMeadowX, kMeadowY), KeshE2E::kMeadow)) << describe(back, kMeadowX, kMeadowY);
}

// Her note's OK.
constexpr int kOkX = 592, kOkY = 308;

TEST(EndlessGameEndToEnd, RuthExplainsTheGameOnTheFirstPlayAndTheProfileRemembersIt) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kNeverPlayed);
    KeshE2E::Play play;
    const int ok = kStart + 110, won = ok + 20;
    play.input = kOpenTheGame + click(kStart + 20, kBallXs[2], kBallY) + click(ok, kOkX, kOkY) + clickTheBalls(won);
    play.shots = {kStart + 2, kStart + 104, ok + 4, won + 60};
    play.frames = won + 70;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "endless-explained", play);

    // Ruth and her note over the dimmed game.
    const KeshTest::RgbPicture& note = run.shots.at(kStart + 2);
    EXPECT_TRUE(near(note.pixel(kCoatX, kCoatY), kCoat, 8)) << describe(note, kCoatX, kCoatY);
    EXPECT_TRUE(near(note.pixel(kCardX, kCardY), kCard, 4)) << describe(note, kCardX, kCardY);
    EXPECT_FALSE(near(note.pixel(kBallXs[2], kBallY), kBall, 30)) << describe(note, kBallXs[2], kBallY);
    // 5 s later the clock has stood still and the clicked ball is there.
    const KeshTest::RgbPicture& stood = run.shots.at(kStart + 104);
    expectMarkers(stood, {true, true, true});
    EXPECT_TRUE(near(stood.pixel(kBarEndX, kBarY), kFullBar, 8)) << describe(stood, kBarEndX, kBarY);
    EXPECT_TRUE(near(stood.pixel(kCardX, kCardY), kCard, 4)) << describe(stood, kCardX, kCardY);
    // The OK: Ruth and the panel go, the balls are bright, the game runs.
    const KeshTest::RgbPicture& playing = run.shots.at(ok + 4);
    EXPECT_FALSE(near(playing.pixel(kCardX, kCardY), kCard, 4)) << describe(playing, kCardX, kCardY);
    EXPECT_FALSE(near(playing.pixel(kCoatX, kCoatY), kCoat, 8)) << describe(playing, kCoatX, kCoatY);
    for (int x : kBallXs) EXPECT_TRUE(near(playing.pixel(x, kBallY), kBall, 8)) << describe(playing, x, kBallY);
    // Won: the map is back.
    const KeshTest::RgbPicture& back = run.shots.at(won + 60);
    EXPECT_TRUE(near(back.pixel(kMeadowX, kMeadowY), KeshE2E::kMeadow)) << describe(back, kMeadowX, kMeadowY);

    // The profile keeps the explanation seen, as the other tests' profiles
    // have it (kFirstDayPresented), whose game starts at once, without Ruth.
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
    EXPECT_TRUE(profile["properties"]["hasSeenMinigamesTutorial"]["RandomGame"].isTrue())
        << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

}  // namespace EndlessGameTest

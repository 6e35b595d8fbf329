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
// Which scene shows, the minigame open over it, the dialogs the map holds
// and whether Ruth explains are read from the game's state (observer.h);
// the pictures judge what is drawn: the panel, the balls, the markers, Ruth
// and her note.
//
// Frames are 50 ms.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace EndlessGameTest {

using KeshTest::near;
using KeshTest::Rgb;

// The container's panel, a lit and a dark heart marker, the ball
// (data/script/minigames.lua, tools/gen-resource-data.py).
constexpr Rgb kPaper{242, 234, 204}, kLitHeart{220, 40, 70}, kDarkHeart{110, 100, 110}, kBall{70, 130, 230};

// On screen: the three markers' middles (the bar's left end, a third and
// two thirds along it), the balls' middles and a point of the panel.
constexpr int kMarkerY = 578;
constexpr int kMarkerXs[] = {262, 429, 595};
constexpr int kBallY = 374;
constexpr int kBallXs[] = {312, 512, 712};
constexpr int kPanelX = 220, kPanelY = 200;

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

// Read in the frames: "shown", the scene, the minigame over it and every
// dialog the scene's list holds with its alpha (fading ones too), and
// "ruth", whether her explanation shows.
KeshE2E::Watch whatShows(std::vector<int> frames) {
    return {.frames = std::move(frames),
            .values = {{"shown", "scene() .. ':' .. minigame() .. ':' .. dialogList()"},
                       {"ruth", "tostring(shown('tutorial'))"}}};
}
// The game open over the map, the container its one dialog (unnamed).
const char* const kGameOpen = "map:RandomGame:@1";
// The map back: no game and nothing in its dialog list, so nothing over it
// darkens it.
const char* const kMapAlone = "map::";

// The three balls clicked, two frames apart, the last in frame won.
std::string clickTheBalls(int won) {
    std::string lines;
    for (int i = 0; i < 3; ++i) lines += click(won - 4 + 2 * i, kBallXs[i], kBallY);
    return lines;
}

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
    play.shots = {kStart + 2, kStart + 110, won + 10};
    play.frames = won + 70;
    KeshE2E::observe(dir, play, whatShows({kStart + 2, won + 10, won + 60}));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "endless-won", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // The explanation seen before: no Ruth, no note.
    EXPECT_EQ(seen.text(kStart + 2, "shown"), kGameOpen);
    EXPECT_EQ(seen.text(kStart + 2, "ruth"), "false");
    const KeshTest::RgbPicture& start = run.shots.at(kStart + 2);
    ASSERT_EQ(start.width, 1024u);
    EXPECT_TRUE(near(start.pixel(kPanelX, kPanelY), kPaper, 4)) << describe(start, kPanelX, kPanelY);
    for (int x : kBallXs) EXPECT_TRUE(near(start.pixel(x, kBallY), kBall, 8)) << describe(start, x, kBallY);
    expectMarkers(start, {true, true, true});
    expectMarkers(run.shots.at(kStart + 110), {true, true, false});

    // Won: the balls gone, the game still open while it waits.
    EXPECT_EQ(seen.text(won + 10, "shown"), kGameOpen);
    const KeshTest::RgbPicture& waiting = run.shots.at(won + 10);
    for (int x : kBallXs) EXPECT_FALSE(near(waiting.pixel(x, kBallY), kBall, 8)) << describe(waiting, x, kBallY);
    expectMarkers(waiting, {true, true, false});
    // Then it has faded out and left the map's dialogs: the map alone.
    EXPECT_EQ(seen.text(won + 60, "shown"), kMapAlone);
}

TEST(EndlessGameEndToEnd, TheBallsLeftAloneTheTimeRunsOutAt15SecondsAndTheMapIsBack) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kFirstDayPresented);
    KeshE2E::Play play;
    play.input = kOpenTheGame;
    const int timeUp = kStart + 300;
    play.shots = {timeUp - 4, timeUp + 4};
    play.frames = timeUp + 80;
    KeshE2E::observe(dir, play, whatShows({timeUp + 4, timeUp + 70}));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "endless-lost", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // Just before the end one heart is left; then none, the balls still
    // there while it waits; then the map alone.
    expectMarkers(run.shots.at(timeUp - 4), {true, false, false});
    EXPECT_EQ(seen.text(timeUp + 4, "shown"), kGameOpen);
    const KeshTest::RgbPicture& lost = run.shots.at(timeUp + 4);
    expectMarkers(lost, {false, false, false});
    for (int x : kBallXs) EXPECT_TRUE(near(lost.pixel(x, kBallY), kBall, 8)) << describe(lost, x, kBallY);
    EXPECT_EQ(seen.text(timeUp + 70, "shown"), kMapAlone);
}

// Her note's OK.
constexpr int kOkX = 592, kOkY = 308;

TEST(EndlessGameEndToEnd, RuthExplainsTheGameOnTheFirstPlayAndTheProfileRemembersIt) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kNeverPlayed);
    KeshE2E::Play play;
    const int ok = kStart + 110, won = ok + 20;
    play.input = kOpenTheGame + click(kStart + 20, kBallXs[2], kBallY) + click(ok, kOkX, kOkY) + clickTheBalls(won);
    play.shots = {kStart + 2, kStart + 104, ok + 4};
    play.frames = won + 70;
    KeshE2E::observe(dir, play, whatShows({kStart + 2, kStart + 104, ok + 4, won + 60}));
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "endless-explained", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // Ruth and her note over the dimmed game: her picture and the card
    // drawn, the ball under the panel dim.
    EXPECT_EQ(seen.text(kStart + 2, "shown"), kGameOpen);
    EXPECT_EQ(seen.text(kStart + 2, "ruth"), "true");
    const KeshTest::RgbPicture& note = run.shots.at(kStart + 2);
    EXPECT_TRUE(near(note.pixel(kCoatX, kCoatY), kCoat, 8)) << describe(note, kCoatX, kCoatY);
    EXPECT_TRUE(near(note.pixel(kCardX, kCardY), kCard, 4)) << describe(note, kCardX, kCardY);
    EXPECT_FALSE(near(note.pixel(kBallXs[2], kBallY), kBall, 30)) << describe(note, kBallXs[2], kBallY);
    // 5 s later she still explains, the clock has stood still and the
    // clicked ball is there.
    EXPECT_EQ(seen.text(kStart + 104, "ruth"), "true");
    const KeshTest::RgbPicture& stood = run.shots.at(kStart + 104);
    expectMarkers(stood, {true, true, true});
    EXPECT_TRUE(near(stood.pixel(kBarEndX, kBarY), kFullBar, 8)) << describe(stood, kBarEndX, kBarY);
    // The OK: Ruth and the panel go, the balls are bright, the game runs.
    EXPECT_EQ(seen.text(ok + 4, "shown") + " " + seen.text(ok + 4, "ruth"), std::string(kGameOpen) + " false");
    const KeshTest::RgbPicture& playing = run.shots.at(ok + 4);
    for (int x : kBallXs) EXPECT_TRUE(near(playing.pixel(x, kBallY), kBall, 8)) << describe(playing, x, kBallY);
    // Won: the map alone again.
    EXPECT_EQ(seen.text(won + 60, "shown"), kMapAlone);

    // The profile keeps the explanation seen, as the other tests' profiles
    // have it (kFirstDayPresented), whose game starts at once, without Ruth.
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
    EXPECT_TRUE(profile["properties"]["hasSeenMinigamesTutorial"]["RandomGame"].isTrue())
        << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

}  // namespace EndlessGameTest

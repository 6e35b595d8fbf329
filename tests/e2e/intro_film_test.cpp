// The intro film on a new player's first start, played on the project's
// data as it is: the film (tools/gen-intro-film.py) between the bars with
// the credits over it at their own size, black bars above and below it,
// then the heroine's arrival in the reception (with no skip offered),
// whose click leads to the map; a click during the film skips the intro, the
// next start does not play it again, and the map's book plays it again.
//
// Frames are 100 ms; the film starts a little after 4 s and lasts 12 s,
// shown at twice its 512 x 192 in the middle of the screen's height
// (from y = 192 on a 4:3 screen).

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/heroine_look.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace IntroFilm {

using KeshTest::findColour;
using KeshTest::near;
using KeshTest::Rgb;

// The film's own colours (the generator's roof, wall, the sky low down and
// the heroine's dress), through Theora's colour conversion.
constexpr Rgb kRoof{175, 80, 70}, kWall{240, 236, 222}, kLowSky{196, 219, 243}, kDress{204, 128, 178};
constexpr Rgb kWhite{255, 255, 255}, kDesk{170, 110, 60}, kBlack{0, 0, 0}, kReceptionFloor{140, 115, 77};
constexpr int kFilmTolerance = 16;

// A start's play, with the scene shown in the frames of its shots, and
// its dialogs, as "shown".
KeshE2E::Play firstStart(const KeshTest::TempDir& dir, int frames, std::string input, std::vector<int> shots) {
    KeshE2E::Play play;
    play.frames = frames;
    play.input = std::move(input);
    play.shots = std::move(shots);
    play.stepMs = 100;
    KeshE2E::observe(dir, play, {.frames = play.shots, .values = {{"shown", "scene() .. ':' .. dialogs()"}}});
    return play;
}

// Whether the picture shows the film: its sky, roof and wall where the
// generator drew them, the film's top at filmTop and pixels per unit.
bool showsTheFilm(const KeshTest::RgbPicture& p, double filmTop = 192, double scale = 1) {
    const auto at = [&](int x, int y) { return p.pixel(unsigned(x * scale), unsigned(filmTop + (y - 192) * scale)); };
    return near(at(40, 412), kLowSky, kFilmTolerance) && near(at(680, 292), kRoof, kFilmTolerance) &&
           near(at(800, 332), kWall, kFilmTolerance);
}

// The credits' white letters over the film's left and middle (the
// hospital's windows lie right of it).
int creditPixels(const KeshTest::RgbPicture& p) {
    return findColour(KeshTest::partOf(p, 150, 400, 490, 110), kWhite, 4).count;
}

// The pixels of the part of the picture that are not of the colour.
long otherThan(const KeshTest::RgbPicture& p, unsigned left, unsigned top, unsigned width, unsigned height, Rgb colour) {
    const KeshTest::RgbPicture part = KeshTest::partOf(p, left, top, width, height);
    return long(width) * height - findColour(part, colour, 3).count;
}

// The middle of the heroine's dress in the film, in screen pixels.
double heroineInTheFilm(const KeshTest::RgbPicture& p) {
    const KeshTest::ColourArea dress = findColour(KeshTest::partOf(p, 0, 192, 1024, 384), kDress, kFilmTolerance);
    EXPECT_GT(dress.count, 50);
    return (dress.left + dress.right + 1) / 2.0;
}

TEST(IntroFilmEndToEnd, TheFirstStartPlaysTheFilmWithItsCreditsThenTheArrivalWhoseClickLeadsToTheMap) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run =
        KeshE2E::playTheData(dir, "film", firstStart(dir, 226, "frame 190 click 512 384\n", {60, 90, 110, 166, 185, 225}));
    for (int frame : {60, 90, 110}) {
        ASSERT_EQ(run.shots.at(frame).width, 1024u);
        EXPECT_TRUE(showsTheFilm(run.shots.at(frame))) << frame;
    }
    // The heroine walks to the door: 50 pictures later she is 2 x 422 x 50 /
    // 95 pixels further right, as the generator moves her.
    EXPECT_NEAR(heroineInTheFilm(run.shots.at(110)) - heroineInTheFilm(run.shots.at(60)), 444, 12);
    // The publisher's credit, nothing between, then the studio's.
    EXPECT_GT(creditPixels(run.shots.at(60)), 400);
    EXPECT_LT(creditPixels(run.shots.at(90)), 50);
    EXPECT_GT(creditPixels(run.shots.at(110)), 400);
    // Black bars about the film, with none of the room behind them.
    EXPECT_EQ(otherThan(run.shots.at(60), 0, 0, 1024, 192, kBlack), 0);
    EXPECT_EQ(otherThan(run.shots.at(60), 0, 576, 1024, 192, kBlack), 0);
    // The credits at their font's size on the screen, not at the film's
    // double: the publisher's two lines, 25 and 20 high, within 70 rows.
    const KeshTest::ColourArea publisher = findColour(KeshTest::partOf(run.shots.at(60), 150, 380, 724, 160), kWhite, 4);
    EXPECT_LT(publisher.height(), 70u);
    EXPECT_LT(publisher.width(), 400u);
    // As the arrival opens nothing can be skipped: no skip button at the
    // bottom right, only the floor.
    EXPECT_EQ(otherThan(run.shots.at(166), 860, 640, 150, 70, kReceptionFloor), 0);
    // After the film the heroine has arrived at the desk, then the map.
    const KeshTest::RgbPicture& arrived = run.shots.at(185);
    EXPECT_FALSE(showsTheFilm(arrived));
    EXPECT_GT(findColour(arrived, kDesk).count, 1000);
    EXPECT_GT(KeshE2E::heroineIn(arrived).dress.count, 0);
    EXPECT_EQ(KeshE2E::observed(run).text(225, "shown"), "map:");
}

TEST(IntroFilmEndToEnd, AClickDuringTheFilmSkipsToTheMapAndTheNextStartGoesStraightOn) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun skipped = KeshE2E::playTheData(dir, "skip", firstStart(dir, 111, "frame 70 click 512 384\n", {65, 110}));
    EXPECT_TRUE(showsTheFilm(skipped.shots.at(65)));
    EXPECT_EQ(KeshE2E::observed(skipped).text(110, "shown"), "map:");
    EXPECT_TRUE(KeshSaved::savedProfile(dir)["properties"]["hasSeenIntro"].isTrue());
    // The next start shows the branding where the first showed the film,
    // then the map under its overlay: PLAY, the book beside day 1 and its
    // question's YES play the film again.
    const KeshE2E::GameRun again = KeshE2E::playTheData(
        dir, "again", firstStart(dir, 251, "frame 195 click 512 180\nframe 205 click 137 280\nframe 214 click 392 450\n", {65, 250}));
    EXPECT_FALSE(showsTheFilm(again.shots.at(65)));
    EXPECT_TRUE(showsTheFilm(again.shots.at(250)));
}

// In a 16:9 window (576 units high) the film lies in the middle of the
// screen's height, with bars as high above as below it, also when the
// window took that shape while the film was playing.
TEST(IntroFilmEndToEnd, AWideWindowShowsTheFilmInTheMiddleOfItsHeight) {
    for (const char* when : {"1", "50"}) {
        KeshTest::TempDir dir;
        const KeshE2E::GameRun run = KeshE2E::playTheData(
            dir, "wide", firstStart(dir, 61, std::string("frame ") + when + " resize 1280 720\n", {60}));
        const KeshTest::RgbPicture& shot = run.shots.at(60);
        ASSERT_EQ(shot.width, 1280u) << when;
        // (576 - 384) / 2 = 96 units, 120 pixels, above and below.
        EXPECT_TRUE(showsTheFilm(shot, 120, 1.25)) << when;
        EXPECT_EQ(otherThan(shot, 0, 0, 1280, 118, kBlack), 0) << when;
        EXPECT_EQ(otherThan(shot, 0, 602, 1280, 118, kBlack), 0) << when;
    }
}

}  // namespace IntroFilm

// The clinic's fifth story day (episode 1, day 7) from a saved profile, on
// the project's data as it is through --input, in frames of 100 ms counted
// from the run's start: its first patient has a stiff back, which the
// heroine massages on the couch, the player acting the massage out in the
// gesture dialog over the couch: the dot dragged along the arrow to the
// left and back again (the counter beside the arrow counts the two
// repetitions down), then round the circle clockwise. Once the button is
// up the dialog closes, and a heart flies from it to the patient; with the
// whole massage done within two seconds, "QUICK: ONE MORE HEART!" shows as
// well, while a player who dawdles over the circle gets the heart alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace MassageDay {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The profile of a player who has won the first six days of episode 1 and
// whom the map has shown the seventh open; that day is selected, and its
// level start opens by itself on the map.
const std::string kAfterSixDays =
    "_unlockedEpisode = 1, _unlockedShift = 7, _episodeId = 1, _shiftId = 7, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
    "upgrades = { trophy7 = { s = \"upgrade\", variations = { upgrade = 3 } } }, "
    "sh = { { { hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ hhs = 30, hssa = 3, ntsf = 1, sua = true }, { hhs = 30, hssa = 3, ntsf = 1, sua = true }, "
    "{ sua = true } } }";

// The data's colours (tools/gen-resource-data.py): the gesture's arrow and
// circle, an ant drawn over them (added to the orange), the counter's
// yellow, the flying heart, and the floater's white letters.
constexpr Rgb kOrange{240, 140, 30}, kAntOnOrange{240, 140, 240}, kCounter{255, 255, 0}, kHeart{220, 40, 70},
    kFloaterWhite{255, 255, 255};

// Where things are on the screen: the first chair, the couch, and the
// gesture's centre over it (the couch's gesturePos), with the circle's
// radius (523 units of the dialog at its scale 0.3) and the dot's start on
// the arrow (480 units to the right).
constexpr int kChairX = 130, kChairY = 580, kCouchX = 410, kCouchY = 300, kCentreX = 410, kCentreY = 280,
              kRadius = 157, kDotStartX = 554;

// The way in: the title's PLAY, then Return twice (the level start, then
// into the shift); the patient sits down by frame 330, is sent to the
// couch, and the couch clicked: the heroine goes over and the gesture
// dialog opens at frame 347.
const std::string kToTheCouch = "frame 188 click 512 175\nframe 260 key return\nframe 270 key return\n" +
                                clickAt(330, kChairX, kChairY) + clickAt(332, kCouchX, kCouchY) +
                                clickAt(334, kCouchX, kCouchY);

std::string at(int frame, const std::string& event, int x, int y) {
    return "frame " + std::to_string(frame) + " " + event + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The point of the circle that many degrees clockwise from its top.
std::string onCircle(int frame, int degrees) {
    const double a = degrees * 3.14159265358979 / 180;
    return at(frame, "mousemove", int(std::lround(kCentreX + kRadius * std::sin(a))),
              int(std::lround(kCentreY - kRadius * std::cos(a))));
}

// The massage from frame 348: the dot grabbed at the arrow's right end and
// dragged left past four fifths, then back to the right, which starts the
// circle with the button still down; the pointer comes back to the circle's
// dot at its top and goes round in eighths, the circle starting `pause`
// frames later, and past the top again; the button comes up after that.
std::string massage(int pause) {
    std::string lines = at(348, "mousemove", kDotStartX, kCentreY) + at(348, "lbuttondown", kDotStartX, kCentreY) +
                        at(349, "mousemove", 440, kCentreY) + at(350, "mousemove", 320, kCentreY) +
                        at(351, "mousemove", 440, kCentreY) + at(352, "mousemove", 540, kCentreY);
    const int start = 353 + pause;
    lines += at(start, "mousemove", kCentreX + 5, kCentreY - kRadius + 2);
    for (int i = 1; i <= 7; ++i) lines += onCircle(start + i, 45 * i);
    return lines + onCircle(start + 8, 10) + at(start + 9, "lbuttonup", kCentreX + 27, kCentreY - kRadius);
}

// Frames of the pictures (each shows what the frame before it did): the
// first drag under way with the counter at 2; the counter at 1; the circle;
// before the release; the heart on its way and the floater.
constexpr int kDragging = 349, kOneLeft = 351, kCircle = 355, kHeartFlies = 365;

// The hearts of the patient with the stiff back, read over the massage and
// in frame kEarned, once the hearts it earned have reached her; and the
// dialogs the shift's scene holds (the gesture dialog is unnamed: "@1").
constexpr int kEarned = kHeartFlies + 20;
void watchTheBack(const KeshTest::TempDir& dir, KeshE2E::Play& play) {
    KeshE2E::observe(dir, play,
                     {.frames = {kDragging, kHeartFlies, kHeartFlies + 8, kEarned},
                      .values = {{"hearts", "level():getCharacter('patient1').health"}, {"dialogs", "dialogList()"}}});
}

TEST(ClinicMassageEndToEnd, DragsAndACircleOverTheCouchThenTheHeartAndTheQuickBonus) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kAfterSixDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kHeartFlies;
    play.input = kToTheCouch + massage(0);
    play.shots = {kDragging, kOneLeft, kCircle, kHeartFlies - 4, kHeartFlies};
    play.frames = kEarned;
    watchTheBack(dir, play);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "massage", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.number(kEarned, "hearts"), seen.number(kDragging, "hearts") + 2) << "the heart and the quick bonus's";
    EXPECT_EQ(seen.text(kDragging, "dialogs"), "@1") << "the gesture dialog";
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    ASSERT_EQ(shot(kHeartFlies).width, 1024u);
    // The arrow's band across the couch; the counter right of its right
    // end (and of the dot there), none of it in the arrow's middle over the
    // patient, where her hearts are.
    auto inBand = [&](int frame, Rgb c) { return findColour(partOf(shot(frame), 230, 255, 370, 50), c, 4).count; };
    auto counter = [&](int frame) { return findColour(partOf(shot(frame), 590, 240, 100, 80), kCounter, 4).count; };
    for (int frame : {kDragging, kOneLeft})
        EXPECT_EQ(findColour(partOf(shot(frame), 330, 200, 160, 120), kCounter, 4).count, 0) << frame;
    {
        SCOPED_TRACE("the arrow with its ants crawling along it, the counter at 2");
        EXPECT_GT(inBand(kDragging, kOrange), 2500);
        EXPECT_GT(inBand(kDragging, kAntOnOrange), 15);
        EXPECT_GT(counter(kDragging), 150) << "the 2 is about 170 pixels";
    }
    {
        SCOPED_TRACE("four fifths to the left: one repetition left");
        EXPECT_GT(inBand(kOneLeft, kOrange), 2500);
        EXPECT_GT(counter(kOneLeft), 80) << "the 1 is about 125 pixels";
        EXPECT_LT(counter(kOneLeft), 150);
    }
    {
        SCOPED_TRACE("back to the right: the circle round the couch, with its ants, and no counter");
        EXPECT_EQ(counter(kCircle), 0);
        for (auto [x, y] : {std::pair{kCentreX, kCentreY - kRadius}, std::pair{kCentreX + kRadius, kCentreY},
                            std::pair{kCentreX, kCentreY + kRadius}, std::pair{kCentreX - kRadius, kCentreY}}) {
            EXPECT_GT(findColour(partOf(shot(kCircle), x - 30, y - 30, 60, 60), kOrange, 4).count, 300)
                << "the ring at " << x << ", " << y;
        }
        EXPECT_GT(findColour(shot(kCircle), kAntOnOrange, 4).count, 60);
    }
    // Above the couch, where the heart flies, and the floater's line beside
    // the patient.
    auto hearts = [&](int frame) { return findColour(partOf(shot(frame), 370, 80, 80, 140), kHeart, 4).count; };
    auto floater = [&](int frame) {
        return findColour(partOf(shot(frame), 180, 255, 170, 40), kFloaterWhite, 0).count;
    };
    EXPECT_EQ(hearts(kHeartFlies - 4), 0);
    EXPECT_EQ(floater(kHeartFlies - 4), 0);
    EXPECT_EQ(seen.text(kHeartFlies, "dialogs"), "") << "the dialog has gone";
    EXPECT_GT(hearts(kHeartFlies), 100) << "the heart on its way to her";
    EXPECT_GT(floater(kHeartFlies), 300) << "QUICK: ONE MORE HEART!";
}

TEST(ClinicMassageEndToEnd, AMassageThatTakesLongerThanTwoSecondsEarnsTheHeartAlone) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kAfterSixDays);
    KeshE2E::Play play;
    play.stepMs = 100;
    // The circle starts 8 frames later: 2.3 s in all.
    play.frames = kEarned;
    play.input = kToTheCouch + massage(8);
    play.shots = {kHeartFlies + 8};
    watchTheBack(dir, play);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "slow", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.number(kEarned, "hearts"), seen.number(kDragging, "hearts") + 1) << "the heart alone";
    const KeshTest::RgbPicture& flies = run.shots.at(kHeartFlies + 8);
    ASSERT_EQ(flies.width, 1024u);
    EXPECT_EQ(seen.text(kHeartFlies + 8, "dialogs"), "") << "the dialog has gone";
    EXPECT_GT(findColour(partOf(flies, 370, 80, 80, 140), kHeart, 4).count, 100) << "the heart on its way";
    EXPECT_EQ(findColour(partOf(flies, 180, 255, 170, 40), kFloaterWhite, 0).count, 0) << "no quick bonus";
}

}  // namespace MassageDay

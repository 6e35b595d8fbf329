// The clinic's second day (episode 1, day 2) from a saved profile, on the
// project's data as it is through --input, by mouse alone, in frames of
// 100 ms counted from the run's start. Its level start tells what the day
// asks, as its challenge bar does ("EARN A QUICK HEART"). The sprain goes to
// the x-ray first;
// then the patient with a rash is sent to the cream trolley and the
// trolley clicked: the heroine goes over and the cream game opens with
// Ruth's tutorial (the game dimmed, her note with its OK), the shift's
// clock standing. After the OK both red patches are creamed, each getting
// its tick; the game closes, its hearts fly to the patient, and she walks
// on to the checkout desk. The patient with a stiff back is sent to the
// couch: the arrow with its ants, the circle, and once the button is up
// her heart and the quick bonus. A click on the desk checks the three out,
// which lights the first star; the shift closes ("THE SHIFT IS OVER"), the
// result counts the score up and lights both its stars (the cream game and
// the massage begun quickly earn their quick bonus), adding 100 to the
// money; its continue tells what day 3 brings, and its OK leads to the
// map, where day 2 shows its two stars. The profile keeps the explained cream
// game, the day's record and the money.

#include <gtest/gtest.h>

#include <string>

#include "e2e/clinic_second_day_play.h"
#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace SecondDay {

using KeshE2E::ClinicSecondDay::kAfterTheFirstDay;
using KeshE2E::ClinicSecondDay::kPlay;
using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The data's colours (tools/art.py, tools/gen-resource-data.py, the
// scripts): the level start's ink, the cream and the tick, the rash's red, the gesture's orange
// and an ant on it, a flying heart, a lit star on the map.
constexpr Rgb kCream{252, 250, 242}, kTick{30, 170, 60}, kRash{215, 70, 80}, kOrange{240, 140, 30},
    kAntOnOrange{240, 140, 240}, kHeart{220, 40, 70}, kLitStar{250, 200, 40},
    kWhite{255, 255, 255}, kInk{26, 31, 46};

using KeshE2E::inputAt;

// The massage's circle: radius 157 about the couch's gesture centre.
constexpr int kCentreX = 410, kCentreY = 280, kRadius = 157;

// Frames of the pictures.
constexpr int kLevelStart = 266, kTutorial = 400, kTutorialLater = 404, kFirstPatchDone = 415, kHeartsFly = 445, kArrow = 513,
              kCircle = 519, kQuick = 530, kNotice = 830, kResult = 860, kResultCounted = 940, kUnlocked = 1090,
              kMap = 1160;

TEST(ClinicSecondDayEndToEnd, CreamAtTheTrolleyAndAMassageOnTheCouchThenTheResultsAndTheMap) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kAfterTheFirstDay);
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kMap;
    play.input = kPlay;
    play.shots = {kLevelStart, kTutorial, kTutorialLater, kFirstPatchDone, kHeartsFly, kArrow,    kCircle,
                  kQuick,    kNotice,        kResult,         kResultCounted, kUnlocked};
    // The scene, its dialogs (every one it holds too: the gesture dialog is
    // unnamed), the minigame open, whether Ruth explains it and the
    // result's stars, read in the frames of the pictures.
    KeshE2E::Watch watch{.frames = play.shots,
                         .values = {{"scene", "scene()"},
                                    {"teaser", "text('teaser')"},
                                    {"dialogs", "dialogs()"},
                                    {"list", "dialogList()"},
                                    {"game", "minigame()"},
                                    {"ruth", "tostring(shown('tutorial'))"},
                                    {"1star", "shown('1star')"},
                                    {"2star", "shown('2star')"}}};
    watch.frames.push_back(kMap);
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "second", play);
    ASSERT_EQ(run.picture.width, 1024u);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& {
        return frame == kMap ? run.picture : run.shots.at(frame);
    };
    auto count = [&](int frame, Rgb c, int x, int y, int w, int h, int tolerance = 4) {
        return findColour(partOf(shot(frame), x, y, w, h), c, tolerance).count;
    };
    {
        SCOPED_TRACE("the level start: the day's goal, what its challenge bar asks");
        EXPECT_EQ(seen.text(kLevelStart, "scene"), "map");
        EXPECT_EQ(seen.text(kLevelStart, "dialogs"), "levelStart");
        EXPECT_EQ(seen.text(kLevelStart, "teaser"), "EARN A QUICK HEART");
        const KeshTest::ColourArea teaser = findColour(partOf(shot(kLevelStart), 152, 535, 720, 35), kInk, 24);
        EXPECT_GT(teaser.count, 100) << "drawn on its line";
    }
    {
        SCOPED_TRACE("the tutorial: Ruth's note with its OK over the dimmed game; the shift's clock stands");
        EXPECT_EQ(seen.text(kTutorial, "game") + ":" + seen.text(kTutorial, "ruth"), "Ointment:true");
        // Her white card across the top of the game.
        EXPECT_GT(count(kTutorial, kWhite, 450, 300, 200, 50, 2), 4000);
        EXPECT_EQ(count(kTutorial, kCream, 372, 296, 280, 168, 2), 0);
        const KeshTest::RgbPicture clockThen = partOf(shot(kTutorial), 490, 705, 50, 45),
                                   clockLater = partOf(shot(kTutorialLater), 490, 705, 50, 45);
        EXPECT_TRUE(clockThen.rgb == clockLater.rgb) << "the clock's hand has moved under the game";
    }
    {
        SCOPED_TRACE("the first patch creamed with its tick, the second still red");
        EXPECT_GT(count(kFirstPatchDone, kCream, 417, 351, 65, 50, 2), 1500);
        EXPECT_GT(count(kFirstPatchDone, kTick, 417, 351, 65, 50, 6), 20);
        EXPECT_GT(count(kFirstPatchDone, kRash, 537, 366, 65, 50, 6), 200);
        EXPECT_EQ(seen.text(kFirstPatchDone, "game") + ":" + seen.text(kFirstPatchDone, "ruth"), "Ointment:false")
            << "Ruth's note has gone";
    }
    EXPECT_EQ(seen.text(kHeartsFly, "game"), "") << "the game has closed";
    EXPECT_GT(count(kHeartsFly, kHeart, 560, 230, 300, 100), 40) << "hearts on their way to her";
    {
        SCOPED_TRACE("the massage: the arrow with its ants, then the circle, then the heart and the bonus");
        EXPECT_GT(count(kArrow, kOrange, 230, 255, 370, 50), 2500);
        EXPECT_GT(count(kArrow, kAntOnOrange, 230, 255, 370, 50), 15);
        EXPECT_GT(count(kCircle, kOrange, kCentreX - 30, kCentreY + kRadius - 30, 60, 60), 300) << "its bottom";
        EXPECT_EQ(seen.text(kCircle, "list"), "@1") << "the gesture dialog";
        EXPECT_EQ(seen.text(kQuick, "list"), "") << "the dialog has gone";
        EXPECT_GT(count(kQuick, kWhite, 200, 235, 420, 35, 0), 300) << "QUICK: ONE MORE HEART!";
    }
    EXPECT_EQ(seen.text(kNotice, "dialogs"), "shift_close") << "THE SHIFT IS OVER";
    {
        SCOPED_TRACE("the result: its first star lit as the score counts past 15, and the second");
        EXPECT_EQ(seen.text(kResult, "dialogs"), "levelDone");
        EXPECT_EQ(seen.text(kResult, "1star"), "true");
        EXPECT_EQ(seen.text(kResult, "2star"), "false");
        EXPECT_EQ(seen.text(kResultCounted, "2star"), "true");
    }
    EXPECT_EQ(seen.text(kUnlocked, "dialogs"), "unlocked");
    // What day 3 brings: the challenge button's target with the day's one
    // star at its lower right.
    EXPECT_GT(findColour(partOf(shot(kUnlocked), 450, 230, 125, 125), Rgb{235, 60, 60}, 8).count, 1000) << "the target";
    EXPECT_GT(findColour(partOf(shot(kUnlocked), 550, 310, 70, 70), Rgb{250, 200, 40}, 8).count, 800) << "the star";
    {
        SCOPED_TRACE("the map: days 1 and 2 with two stars each");
        EXPECT_EQ(seen.text(kMap, "scene"), "map");
        EXPECT_GT(count(kMap, kLitStar, 170, 300, 60, 30, 8), 150);
        EXPECT_GT(count(kMap, kLitStar, 322, 300, 28, 30, 8), 80);
        EXPECT_GT(count(kMap, kLitStar, 353, 300, 30, 30, 8), 80) << "its second star";
    }
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    for (const char* entry : {"[\"Ointment\"] = true", "[\"hssa\"] = 2", "[\"hhs\"] = 30", "[\"\"] = 200",
                              "\"challengeDay\""})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in " << saved;
}

}  // namespace SecondDay

// The clinic's fourth story day (episode 1, day 5) from a saved profile, on
// the project's data as it is through --input, in frames of 100 ms counted
// from the run's start: its second patient has a rash, and at the cream
// trolley the heroine spreads cream on it in the minigame "Ointment",
// which the player has had explained on day 2.
//
// The patient, seated on the second chair, is sent to the trolley and the
// trolley clicked: the heroine goes over and the minigame opens, the
// patient's light skin with two red patches. The player drags over the
// first patch row by row: the cream shows where the brush has been, and
// once the patch lies wholly under it a tick pops up on it. The second
// patch creamed wins the game; the minigame closes and its three hearts
// fly to the patient.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace CreamDay {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The data's colours (tools/art.py, tools/gen-resource-data.py): the
// cream, the rash's red spots, the tick, the patient's light skin and the
// hearts.
constexpr Rgb kCream{252, 250, 242}, kRash{215, 70, 80}, kTick{30, 170, 60}, kSkin{240, 200, 165},
    kHeart{220, 40, 70};

// The minigame is drawn at half size in the middle of the window: the
// game's picture (560 x 336) from (372, 296), so a point (x, y) of the
// picture is at (372 + x / 2, 296 + y / 2) on the screen. The patches are
// 130 x 100 at (90, 110) and (330, 140) of the picture.
constexpr int kGameX = 372, kGameY = 296;
struct Patch {
    int x, y;
};
constexpr Patch kFirst{90, 110}, kSecond{330, 140};
constexpr int kPatchWidth = 130, kPatchHeight = 100;

// A drag over a patch, a row of the brush a frame from frame on: the
// button goes down at the first point, the mouse moves along each row
// (8 pixels of the picture a step, the rows 16 apart, the brush being 40
// wide), and the button comes up after the last row.
std::string dragOver(int frame, Patch patch) {
    std::string lines;
    bool down = false;
    int sx = 0, sy = 0;
    for (int y = patch.y + 2; y <= patch.y + kPatchHeight; y += 16, ++frame)
        for (int x = patch.x + 2; x <= patch.x + kPatchWidth; x += 8) {
            sx = kGameX + x / 2;
            sy = kGameY + y / 2;
            lines += "frame " + std::to_string(frame) + (down ? " mousemove " : " lbuttondown ") +
                     std::to_string(sx) + " " + std::to_string(sy) + "\n";
            down = true;
        }
    return lines + "frame " + std::to_string(frame) + " lbuttonup " + std::to_string(sx) + " " + std::to_string(sy) +
           "\n";
}

// The way in: the title's PLAY, then Return twice (the level start, then
// into the shift); the patient with the rash sits down on the second chair
// by frame 400 and is sent to the trolley, the trolley clicked; the
// minigame has opened by frame 428. The first patch is dragged over from
// frame 430 (seven rows), the second from frame 444.
constexpr int kChairX = 220, kChairY = 580, kTrolleyX = 890, kTrolleyY = 345;
const std::string kPlay = KeshE2E::kIntoTheFifthDay + clickAt(400, kChairX, kChairY) +
                          clickAt(402, kTrolleyX, kTrolleyY) + clickAt(405, kTrolleyX, kTrolleyY) +
                          dragOver(430, kFirst) + dragOver(444, kSecond);

// Frames of the pictures: the minigame open; three rows of the first patch
// creamed; the first patch done; both done; the hearts on their way.
constexpr int kOpen = 428, kHalfway = 433, kFirstDone = 442, kBothDone = 456, kHearts = 466;

TEST(ClinicCreamEndToEnd, TheRashIsCreamedPatchByPatchAndTheHeartsFlyToThePatient) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsFourDays, "hasSeenMinigamesTutorial = { Ointment = true }");
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kHearts;
    play.input = kPlay;
    play.shots = {kOpen, kHalfway, kFirstDone, kBothDone};
    const KeshE2E::Watch watch{.frames = {kOpen, kBothDone, kHearts},
                               .values = {{"rash", "patient('patient2')"}, {"minigame", "minigame()"}}};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "cream", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    ASSERT_EQ(run.picture.width, 1024u);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& {
        return frame == kHearts ? run.picture : run.shots.at(frame);
    };
    // A patch on the screen, or rows of it (from row `from` of the picture
    // on, `rows` of them).
    auto onPatch = [&](int frame, Patch p, Rgb c, int from = 0, int rows = kPatchHeight) {
        return findColour(partOf(shot(frame), kGameX + p.x / 2, kGameY + (p.y + from) / 2, kPatchWidth / 2, rows / 2),
                          c, 6)
            .count;
    };
    {
        SCOPED_TRACE("open: her light skin with the two red patches, no cream yet");
        EXPECT_EQ(seen.text(kOpen, "rash"), "patient2:working in station:6:trolley@830,390") << "at the trolley";
        EXPECT_EQ(seen.text(kOpen, "minigame"), "Ointment");
        EXPECT_GT(findColour(shot(kOpen), kSkin, 2).count, 10000);
        for (Patch p : {kFirst, kSecond}) {
            EXPECT_GT(onPatch(kOpen, p, kRash), 200);
            EXPECT_EQ(onPatch(kOpen, p, kCream), 0);
        }
        EXPECT_EQ(findColour(shot(kOpen), kTick, 6).count, 0);
    }
    {
        SCOPED_TRACE("three rows dragged: cream over the top of the first patch, its bottom still red");
        EXPECT_GT(onPatch(kHalfway, kFirst, kCream, 0, 40), 500);
        EXPECT_EQ(onPatch(kHalfway, kFirst, kCream, 70, 30), 0);
        EXPECT_GT(onPatch(kHalfway, kFirst, kRash, 70, 30), 50);
        EXPECT_EQ(onPatch(kHalfway, kSecond, kCream), 0);
        EXPECT_EQ(findColour(shot(kHalfway), kTick, 6).count, 0) << "not done yet";
    }
    {
        SCOPED_TRACE("the first patch under the cream, with its tick");
        EXPECT_EQ(onPatch(kFirstDone, kFirst, kRash), 0);
        EXPECT_GT(onPatch(kFirstDone, kFirst, kCream), 1500);
        EXPECT_GT(onPatch(kFirstDone, kFirst, kTick), 20);
        EXPECT_GT(onPatch(kFirstDone, kSecond, kRash), 200);
        EXPECT_EQ(onPatch(kFirstDone, kSecond, kTick), 0);
    }
    {
        SCOPED_TRACE("both patches under the cream, each with its tick");
        for (Patch p : {kFirst, kSecond}) {
            EXPECT_EQ(onPatch(kBothDone, p, kRash), 0);
            EXPECT_GT(onPatch(kBothDone, p, kTick), 20);
        }
        EXPECT_EQ(seen.text(kBothDone, "rash"), "patient2:working in station:6:trolley@830,390") << "no hearts yet";
        EXPECT_EQ(seen.text(kBothDone, "minigame"), "Ointment");
    }
    {
        SCOPED_TRACE("won: the minigame gone, its hearts on their way from its bar to the patient");
        EXPECT_EQ(seen.text(kHearts, "minigame"), "");
        EXPECT_GT(findColour(partOf(shot(kHearts), 352, 440, 320, 80), kHeart, 6).count, 40);
        EXPECT_EQ(seen.text(kHearts, "rash"), "patient2:working in station:9:trolley@830,390") << "her three hearts";
    }
}

}  // namespace CreamDay

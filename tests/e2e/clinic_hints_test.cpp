// The game's automatic hints in the clinic, on the project's data as it is
// through --input in frames of 100 ms. The first day is the player's
// tutorial, whose own arrows guide the player (hint_arrows_test.cpp): three
// pills fetched there open no tip. From the second day on the game's hints
// guide the player: on the fifth day (the first whose patient asks for
// products), the same three pills open the tip that the tray is full, and
// the weak patient waiting on the couch for her pills and water has an
// arrow pointing at the dispenser of what she still needs: the pills, and
// once a pill is on the tray, the water.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

// A namespace of its own: the suite is built in unity batches.
namespace ClinicHintsE2E {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The arrow's yellow (tools/gen-resource-data.py).
constexpr Rgb kArrow{255, 196, 24};

// The pills dispenser's middle, the x ranges of the dispensers' pictures,
// the first chair and the couch on the screen.
constexpr int kPillsX = 918, kDispenserY = 190, kPillsLeft = 895, kPillsRight = 942, kWaterLeft = 825,
              kWaterRight = 871, kChairX = 130, kChairY = 580, kCouchX = 410, kCouchY = 300;

std::string threePills(int from) {
    return clickAt(from, kPillsX, kDispenserY) + clickAt(from + 2, kPillsX, kDispenserY) +
           clickAt(from + 4, kPillsX, kDispenserY);
}

TEST(ClinicHintsEndToEnd, ThreePillsOpenTheFullTraysTipOnlyAfterTheFirstDay) {
    struct Case {
        const char* day;
        bool tutorial;
        bool tip;
    };
    for (const Case& c : {Case{"the first day, the tutorial", true, false}, Case{"the fifth day", false, true}}) {
        SCOPED_TRACE(c.day);
        KeshTest::TempDir dir;
        KeshE2E::Play play;
        play.stepMs = 100;
        KeshE2E::GameRun run;
        KeshE2E::Watch watch{.values = {{"dialogs", "dialogs()"}, {"tray", "tray()"}}};
        if (c.tutorial) {
            // Counted from the shift's first frame.
            play.frames = 20;
            play.input = threePills(5);
            watch.frames = {play.frames};
            watch.offset = KeshE2E::shiftOffset(KeshE2E::kFirstShiftsFirstFrame, play.stepMs);
            KeshE2E::observe(dir, play, watch);
            run = KeshE2E::playTheFirstShift(dir, "pills", play);
        } else {
            KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsFourDays);
            play.frames = 335;
            play.input = KeshE2E::kIntoTheFifthDay + threePills(320);
            watch.frames = {play.frames};
            KeshE2E::observe(dir, play, watch);
            run = KeshE2E::playTheData(dir, "pills", play);
        }
        const KeshE2E::Observed seen = KeshE2E::observed(run);
        EXPECT_EQ(seen.text(play.frames, "tray"), "#pill,#pill,#pill") << "three pills fetched";
        EXPECT_EQ(seen.text(play.frames, "dialogs"), c.tip ? "DIALOG_HINT" : "") << "the full tray's tip";
    }
}

// The arrow's middle across the room, -1 without an arrow.
int arrowAt(const KeshTest::RgbPicture& picture) {
    const KeshTest::ColourArea arrow = findColour(partOf(picture, 0, 0, 1024, 700), kArrow, 8);
    return arrow.count > 0 ? int(arrow.left + arrow.right) / 2 : -1;
}

TEST(ClinicHintsEndToEnd, TheArrowPointsAtWhatTheWeakPatientStillNeeds) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsFourDays);
    // She sits down by frame 330, is sent to the couch and waits there for
    // pills, water and pills; a pill fetched in frame 400.
    constexpr int kWaiting = 330, kAsking = 360, kPillFetched = 400, kPillOnTheTray = 406;
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kPillOnTheTray;
    play.input = KeshE2E::kIntoTheFifthDay + clickAt(kWaiting, kChairX, kChairY) +
                 clickAt(kWaiting + 2, kCouchX, kCouchY) + clickAt(kPillFetched, kPillsX, kDispenserY);
    play.shots = {kWaiting, kAsking};
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "arrow", play);
    ASSERT_EQ(run.picture.width, 1024u);

    const auto between = [](int x, int left, int right) { return x >= left && x <= right; };
    EXPECT_EQ(arrowAt(run.shots.at(kWaiting)), -1) << "nobody waits for products yet";
    const int asking = arrowAt(run.shots.at(kAsking));
    EXPECT_TRUE(between(asking, kPillsLeft, kPillsRight)) << "her pills first: " << asking;
    const int pillOnTheTray = arrowAt(run.picture);
    EXPECT_TRUE(between(pillOnTheTray, kWaterLeft, kWaterRight)) << "then her water: " << pillOnTheTray;
}

}  // namespace ClinicHintsE2E

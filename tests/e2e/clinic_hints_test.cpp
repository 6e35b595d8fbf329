// The game's automatic hints in the clinic, on the project's data as it is
// through --input in frames of 100 ms. The first day is the player's
// tutorial, whose own arrows guide the player (hint_arrows_test.cpp): three
// pills fetched there open no tip. From the second day on the game's hints
// guide the player: on the fifth day (the first whose patient asks for
// products), the same three pills open the tip that the tray is full.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

// A namespace of its own: the suite is built in unity batches.
namespace ClinicHintsE2E {

using KeshE2E::clickAt;
using KeshTest::findColour;
using KeshTest::Rgb;

// The hint window's paper.
constexpr Rgb kHintPaper{255, 247, 178};

// The pills' dispenser on the screen.
constexpr int kPillsX = 918, kDispenserY = 190;

std::string threePills(int from) {
    return clickAt(from, kPillsX, kDispenserY) + clickAt(from + 2, kPillsX, kDispenserY) +
           clickAt(from + 4, kPillsX, kDispenserY);
}

// The tip's window covers the middle of the room (about 280000 pixels).
long tipPaper(const KeshTest::RgbPicture& picture) { return findColour(picture, kHintPaper).count; }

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
        if (c.tutorial) {
            // Counted from the shift's first frame.
            play.frames = 20;
            play.input = threePills(5);
            run = KeshE2E::playTheFirstShift(dir, "pills", play);
        } else {
            KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheClinicsFourDays);
            play.frames = 335;
            play.input = KeshE2E::kIntoTheFifthDay + threePills(320);
            run = KeshE2E::playTheData(dir, "pills", play);
        }
        ASSERT_EQ(run.picture.width, 1024u);
        if (c.tip) {
            EXPECT_GT(tipPaper(run.picture), 100000) << "the tip is open";
        } else {
            EXPECT_EQ(tipPaper(run.picture), 0) << "no tip";
        }
    }
}

}  // namespace ClinicHintsE2E

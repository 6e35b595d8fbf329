// The hint arrows of a new player's first shift in the clinic (episode 1,
// day 1, script/levels/clinic_1.lua), on the project's data as it is from a
// fresh profile through --input; frames of 100 ms, counted from the shift's
// first frame. The first patient, a cold, comes in 1 s into the shift and an
// arrow points at her at once; the couch's arrow, more important, waits a
// second of counted time (two of play: the hints count every second frame)
// and then takes the place of hers; a click on the couch takes its arrow
// away, and hers shows again. With the setting "usehints" off, none shows.

#include <gtest/gtest.h>

#include <string>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

// A namespace of its own: the suite is built in unity batches.
namespace HintArrowsE2E {

using KeshTest::findColour;
using KeshTest::Rgb;

// The arrow's yellow (tools/gen-resource-data.py) and the cold patient's
// clothes (tools/art.py).
constexpr Rgb kArrow{255, 196, 24}, kCold{60, 140, 220};

int middle(const KeshTest::ColourArea& a) { return int(a.left + a.right) / 2; }

// Where the couch stands on the screen (its middle, and the top of its
// cushion), and where the click on it goes.
constexpr int kCouchX = 410, kCouchTop = 285;

// The shift's frames of the pictures: the cold walking in, the couch's
// arrow shown, the click on the couch, and a moment after it.
constexpr int kWalkingIn = 14, kCouchPointedAt = 36, kCouchClicked = 40, kAfterTheClick = 48;

// Saves the settings a player who switched the hints off has (scrambled, as
// the game saves them), under the saved-data folder that playTheData gives
// the game.
void saveSettingsWithoutHints(const KeshTest::TempDir& dir) {
    std::string text = "Kesh = { registry = { usehints = false, shutdowncorrect = true, fullscreen = false } }\n";
    Kesh::descrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
    const std::string folder = dir.path() + "/xdg/Corvenpal/Games/KeshHospital";
    KeshTest::makeDirs(folder);
    KeshTest::writeFile(folder + "/registry.lua", text);
}

KeshE2E::GameRun playTheClinic(const KeshTest::TempDir& dir) {
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kAfterTheClick;
    const std::string couch = std::to_string(kCouchX) + " 300\n";
    play.input = "frame " + std::to_string(kCouchClicked) + " mousemove " + couch + "frame " +
                 std::to_string(kCouchClicked + 1) + " click " + couch + "frame " +
                 std::to_string(kCouchClicked + 2) + " mousemove 1000 100\n";
    play.shots = {kWalkingIn, kCouchPointedAt, kAfterTheClick};
    return KeshE2E::playTheFirstShift(dir, "hints", play);
}

TEST(HintArrowsEndToEnd, TheFirstPatientThenTheCouchThenThePatientAgainAfterTheCouchsClick) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = playTheClinic(dir);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };

    // One arrow at a time: its yellow no wider than one arrow (42 pixels).
    for (int frame : {kWalkingIn, kCouchPointedAt, kAfterTheClick}) {
        const KeshTest::ColourArea arrow = findColour(shot(frame), kArrow, 2);
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_GT(arrow.count, 100) << "an arrow shows";
        EXPECT_LE(arrow.right - arrow.left, 44u) << "one arrow";
    }
    // Over the first patient's head (her clothes hang from her shoulders).
    auto overThePatient = [&shot](int frame) {
        const KeshTest::ColourArea cold = findColour(shot(frame), kCold);
        const KeshTest::ColourArea arrow = findColour(shot(frame), kArrow, 2);
        ASSERT_GT(cold.count, 0);
        EXPECT_NEAR(middle(arrow), middle(cold), 3);
        EXPECT_LT(arrow.bottom, cold.top);
    };
    {
        SCOPED_TRACE("over the first patient as she walks in");
        overThePatient(kWalkingIn);
    }
    {
        SCOPED_TRACE("over the couch, pointing down at it");
        const KeshTest::ColourArea arrow = findColour(shot(kCouchPointedAt), kArrow, 2);
        EXPECT_NEAR(middle(arrow), kCouchX, 3);
        EXPECT_LT(arrow.bottom, unsigned(kCouchTop));
        EXPECT_GT(arrow.bottom, unsigned(kCouchTop - 40)) << "just above it";
    }
    {
        SCOPED_TRACE("over the seated patient again once the couch was clicked");
        overThePatient(kAfterTheClick);
    }
}

TEST(HintArrowsEndToEnd, NoneShowsWithTheHintsSwitchedOffInTheSettings) {
    KeshTest::TempDir dir;
    saveSettingsWithoutHints(dir);
    const KeshE2E::GameRun run = playTheClinic(dir);
    for (int frame : {kWalkingIn, kCouchPointedAt, kAfterTheClick}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const KeshTest::RgbPicture& picture = run.shots.at(frame);
        EXPECT_GT(findColour(picture, kCold).count, 0) << "the shift runs";
        EXPECT_EQ(findColour(picture, kArrow, 2).count, 0) << "no arrow";
    }
}

}  // namespace HintArrowsE2E

// The hint arrows of a new player's first shift in the clinic (episode 1,
// day 1, script/levels/clinic_1.lua), on the project's data as it is from a
// fresh profile through --input; frames of 100 ms, counted from the shift's
// first frame. The first patient, a cold, comes in 1 s into the shift and an
// arrow points at her at once, and keeps over her head once she sits under
// her balloon; a click on her sends it to the couch, where it stays while
// she walks over and waits there, until a second click on the couch calls
// the heroine. With the setting "usehints" off, none shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

// A namespace of its own: the suite is built in unity batches.
namespace HintArrowsE2E {

using KeshTest::findColour;
using KeshTest::Rgb;

// The arrow's yellow (tools/gen-resource-data.py) and the cold patient's
// clothes (tools/art.py).
constexpr Rgb kArrow{255, 196, 24}, kCold{60, 140, 220};

int middle(const KeshTest::ColourArea& a) { return int(a.left + a.right) / 2; }

// Where the couch stands on the screen (its middle, its right end and the
// top of its cushion), and where the clicks on it and on the first chair go.
constexpr int kCouchX = 410, kCouchRight = 467, kCouchTop = 285, kChairX = 130, kChairY = 580;

// The shift's frames of the pictures and clicks: the cold walking in, then
// seated; the click on her and the couch pointed at; the click on the couch
// that sends her there, and her waiting there; the click that calls the
// heroine, and a moment after it.
constexpr int kWalkingIn = 14, kSeated = 36, kPatientClicked = 40, kCouchPointedAt = 44, kSentThere = 46,
              kWaitingThere = 60, kHeroineCalled = 66, kAfterTheCall = 70;
constexpr int kShots[] = {kWalkingIn, kSeated, kCouchPointedAt, kWaitingThere, kAfterTheCall};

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

// The shift played, the scene, the first patient ("cold") and the hint
// arrow shown ("ID@TARGET", the node it hangs at; empty when none shows)
// read in the frames of the pictures.
KeshE2E::GameRun playTheClinic(const KeshTest::TempDir& dir) {
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = kAfterTheCall;
    play.input = KeshE2E::clickAt(kPatientClicked, kChairX, kChairY) + KeshE2E::clickAt(kSentThere, kCouchX, 300) +
                 KeshE2E::clickAt(kHeroineCalled, kCouchX, 300);
    play.shots.assign(std::begin(kShots), std::end(kShots));
    const KeshE2E::Watch watch{.frames = play.shots,
                               .values = {{"scene", "scene()"},
                                          {"cold", "patient('patient1')"},
                                          {"arrow", "hints and hints.shownArrow or ''"}},
                               .offset = KeshE2E::shiftOffset(KeshE2E::kFirstShiftsFirstFrame, play.stepMs)};
    KeshE2E::observe(dir, play, watch);
    return KeshE2E::playTheFirstShift(dir, "hints", play);
}

TEST(HintArrowsEndToEnd, TheFirstPatientThenTheCouchUntilTheHeroineIsCalledThere) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = playTheClinic(dir);
    auto shot = [&run](int frame) -> const KeshTest::RgbPicture& { return run.shots.at(frame); };
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    // The node the arrow shown hangs at.
    auto pointedAt = [&seen](int frame) {
        const std::string arrow = seen.text(frame, "arrow");
        return arrow.substr(arrow.find('@') + 1);
    };
    EXPECT_EQ(pointedAt(kWalkingIn), "patient1");
    EXPECT_EQ(pointedAt(kSeated), "patient1");
    EXPECT_EQ(pointedAt(kCouchPointedAt), "couch");
    EXPECT_EQ(pointedAt(kWaitingThere), "couch");

    // One arrow at a time: its yellow no larger than one arrow (42 pixels).
    for (int frame : {kWalkingIn, kSeated, kCouchPointedAt, kWaitingThere}) {
        const KeshTest::ColourArea arrow = findColour(shot(frame), kArrow, 2);
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_GT(arrow.count, 100) << "an arrow shows";
        EXPECT_LE(std::max(arrow.right - arrow.left, arrow.bottom - arrow.top), 70u) << "one arrow";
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
        SCOPED_TRACE("over her balloon once she sits");
        overThePatient(kSeated);
    }
    // Beside the couch's right end at the height of its cushion, pointing at
    // it: over it, the balloon of the patient lying there would hide it.
    auto besideTheCouch = [&shot](int frame) {
        const KeshTest::ColourArea arrow = findColour(shot(frame), kArrow, 2);
        EXPECT_GE(arrow.left, unsigned(kCouchRight));
        EXPECT_LT(arrow.left, unsigned(kCouchRight + 30)) << "just beside it";
        EXPECT_LT(arrow.top, unsigned(kCouchTop + 20));
        EXPECT_GT(arrow.bottom, unsigned(kCouchTop));
    };
    {
        SCOPED_TRACE("the couch, once she was clicked");
        besideTheCouch(kCouchPointedAt);
    }
    {
        SCOPED_TRACE("still the couch while she lies there and waits for the heroine");
        besideTheCouch(kWaitingThere);
        EXPECT_EQ(seen.text(kWaitingThere, "cold").rfind("patient1:waiting in station:", 0), 0u)
            << "she lies on the couch";
    }
    EXPECT_EQ(seen.text(kAfterTheCall, "arrow"), "") << "the heroine called: no arrow";
}

TEST(HintArrowsEndToEnd, NoneShowsWithTheHintsSwitchedOffInTheSettings) {
    KeshTest::TempDir dir;
    saveSettingsWithoutHints(dir);
    const KeshE2E::GameRun run = playTheClinic(dir);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (int frame : kShots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(seen.text(frame, "scene"), "game") << "the shift runs";
        EXPECT_NE(seen.text(frame, "cold"), "") << "its first patient there";
        EXPECT_EQ(seen.text(frame, "arrow"), "") << "no arrow";
    }
}

}  // namespace HintArrowsE2E

// The episode map's challenge introduction on the project's data as it is,
// played through --input from a saved profile that has seen the intro: with
// day 3 of episode 1 open, the hint dialog shows below and right of that
// day, clear of the map's corner buttons, once the overlay's PLAY has taken
// the overlay away, and a click on the day ends it and opens the day's
// level start, which the profile keeps; with only the first day open there
// is no hint.
//
// Frames are 100 ms: the map shows at 18 s, after the branding.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace {

// The hint's paper and its frame's ink (tools/gen-resource-data.py), the
// level start's paper and the map's meadow.
constexpr KeshTest::Rgb kHintPaper{255, 247, 178}, kHintInk{26, 31, 46}, kLevelStartPaper{242, 235, 204};
using KeshE2E::kMeadow;

// The overlay's PLAY; day 3 (page units (1024, 560), which the map shows at
// half size).
const char* const kPlay = "frame 188 click 512 175\n";
const char* const kDayThree = "frame 196 click 512 280\n";

KeshE2E::GameRun playTheMap(const KeshTest::TempDir& dir, const std::string& input) {
    KeshE2E::Play play;
    play.frames = 200;
    play.input = kPlay + input;
    play.shots = {194};
    play.stepMs = 100;
    KeshE2E::observe(dir, play,
                     {.frames = {194, 200},
                      .values = {{"shown", "scene() .. ':' .. dialogs()"}, {"hint", "shown('DIALOG_HINT')"}}});
    return KeshE2E::playTheData(dir, "map", play);
}

long pixels(const KeshTest::RgbPicture& picture, KeshTest::Rgb colour) {
    EXPECT_EQ(picture.width, 1024u);
    return KeshTest::findColour(picture, colour, 3).count;
}

TEST(MapHintEndToEnd, TheFirstChallengeDayIsIntroducedBesideItAndAClickOnTheDayEndsIt) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 3");
    const KeshE2E::GameRun run = playTheMap(dir, kDayThree);
    // The hint's paper below and to the right of day 3, over the locked
    // days; the meadow elsewhere, and above the day, under the map's
    // corner buttons (the diamond room's and the trophy room's, from y 10
    // to 100), none of it.
    const KeshTest::RgbPicture& hint = run.shots.at(194);
    EXPECT_GT(pixels(hint, kHintPaper), 24000);
    EXPECT_TRUE(KeshTest::near(hint.pixel(700, 500), kHintPaper)) << std::hex << hint.pixel(700, 500);
    EXPECT_TRUE(KeshTest::near(hint.pixel(680, 180), kMeadow)) << std::hex << hint.pixel(680, 180);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(194, "shown"), "map:") << "on the map, no other dialog open";
    EXPECT_EQ(seen.text(194, "hint"), "true") << "the hint shown";
    EXPECT_EQ(KeshTest::findColour(KeshTest::partOf(hint, 0, 0, 1024, 240), kHintPaper, 3).count, 0)
        << "the hint reaches up to the corner buttons";
    // Its frame's top-left corner carries the arrow, which sticks out of
    // the card (its left edge at x 558) up and left towards the day; the
    // bottom-left corner has none.
    auto inkBeside = [&hint](unsigned top) {
        return KeshTest::findColour(KeshTest::partOf(hint, 540, top, 16, 20), kHintInk, 24).count;
    };
    EXPECT_GT(inkBeside(316), 20) << "the arrow";
    EXPECT_EQ(inkBeside(520), 0);

    // The click on the day ends the hint and reaches the day: its level
    // start opens, and the profile, saved at once, keeps that the player has
    // found the challenge days, so the next map has no hint.
    EXPECT_EQ(pixels(run.picture, kHintPaper), 0);
    EXPECT_GT(pixels(run.picture, kLevelStartPaper), 24000);
    EXPECT_EQ(seen.text(200, "hint"), "false") << "the hint gone";
    EXPECT_EQ(seen.text(200, "shown"), "map:levelStart") << "the day's level start open";
    EXPECT_TRUE(KeshSaved::savedProfile(dir)["neverShowHints"].lists("CHALLENGE_MAP_START"))
        << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

TEST(MapHintEndToEnd, NoHintWhileOnlyTheFirstDayIsOpen) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir);
    const KeshE2E::GameRun run = playTheMap(dir, "");
    EXPECT_EQ(pixels(run.shots.at(194), kHintPaper), 0);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(194, "shown"), "map:") << "the map, no dialog over it";
    EXPECT_EQ(seen.text(194, "hint"), "false");
}

}  // namespace

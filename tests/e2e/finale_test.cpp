// The end of the game, played on the project's data as it is through
// --input in frames of 100 ms, from the saved profile of a player who has
// won every shift up to episode 6's last (e2e/saved_profiles.h): the title's PLAY, the last day picked on the map and
// Return into its shift, the ward's. Its three waiting patients sent to the
// examination table one after another, then the heroine to the desk: their
// checkout earns the day's star. The result continued, the game's last story
// plays in the ward: the heroine steps into the room and a line thanks the
// player; then the finale's credits scroll over the room, which no click
// stops, and at their end their end panel fades in. Its CONTINUE leads back
// through the title to the map. The profile keeps the game won (the unlocked
// episode 7) and the credits seen, and the day's story challenge met (only
// checkouts of three patients score).
//
// One play (about 2,000 frames): the game keeps nothing between the shift
// won and its story, so a part starting nearer the credits would play the
// shift all the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"
#include "e2e/saved_state.h"

namespace finale_e2e {

using KeshTest::near;
using KeshTest::Rgb;

// The ward's floor, dimmed by the credits as every dialog dims what lies
// beneath it; the end panel's paper (uiStyle.paper) and its CONTINUE's wide
// button (tools/gen-resource-data.py); the credits' headers.
constexpr Rgb kDimmedFloor{25, 89, 38}, kPaper{242, 235, 204}, kWideButton{80, 150, 170}, kHeader{15, 237, 182};

// The shift's first frame comes after Return at kIntoTheShift; the clicks
// of the shift counted from there (a waiting patient, then the table, three
// times; then the desk).
constexpr int kIntoTheShift = 305;
struct ShiftClick {
    int after, x, y;
};
constexpr ShiftClick kShiftClicks[] = {{50, 180, 575}, {52, 700, 600}, {62, 260, 575}, {64, 700, 600},
                                       {74, 63, 652},  {76, 700, 600}, {86, 560, 440}};
// The result's CONTINUE (Return), the line that thanks the player, the
// credits' first lines, a click in the middle of them (which stops
// nothing), the end panel and its CONTINUE, and the map's overlay after the
// title.
constexpr int kResultContinued = 760, kThanks = 800, kCreditsRun = 1200, kClickDuringCredits = 1210,
              kEndPanel = 1690, kEndPanelContinue = 1700, kTitle = 1950;
constexpr int kContinueX = 512, kContinueY = 534;

std::string finaleInput() {
    std::string input = "frame 188 click 512 175\n" + KeshE2E::clickAt(250, 810, 578) + "frame " +
                        std::to_string(kIntoTheShift) + " key return\n";
    for (const ShiftClick& c : kShiftClicks) input += KeshE2E::clickAt(kIntoTheShift + c.after - 1, c.x, c.y);
    input += "frame " + std::to_string(kResultContinued) + " key return\n";
    input += KeshE2E::clickAt(kClickDuringCredits, 512, 400);
    input += KeshE2E::clickAt(kEndPanelContinue - 1, kContinueX, kContinueY);
    return input;
}

// Plays the finale's input from the saved profile of a player who has won
// every shift up to episode 6's last, up to the frame given, keeping the
// shots' pictures; its observer reads, in the frames watched, the scenes in
// the tree with the shown one's dialogs ("game:credits"), whether the line
// that thanks the player shows and whether the credits' end panel (its
// CONTINUE) does.
KeshE2E::GameRun playTheFinale(const KeshTest::TempDir& dir, int frames, std::vector<int> shots,
                               std::vector<int> watched) {
    KeshE2E::writeSavedPlayers(dir, KeshProfiles::savedProfileText(6, 15));
    KeshE2E::Play play;
    play.stepMs = 100;
    play.frames = frames + 1;
    play.input = finaleInput();
    play.shots = std::move(shots);
    KeshE2E::observe(dir, play,
                     {.frames = std::move(watched),
                      .values = {{"shown", "scenes() .. ':' .. dialogs()"},
                                 {"thanks", "shown('finale_line')"},
                                 {"panel", "shown('button_continue')"}}});
    // Up to two thousand frames: a shift and the whole of the finale's
    // credits.
    play.hangGuardSeconds = 3 * KeshE2E::kHangGuardSeconds;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "finale", play);
    for (int frame : play.shots) EXPECT_EQ(run.shots.at(frame).width, 1024u) << frame;
    return run;
}

TEST(FinaleEndToEnd, TheLastShiftWonRollsTheCreditsToTheirEndPanelWhoseContinueLeadsToTheMap) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = playTheFinale(dir, kTitle, {kCreditsRun, kClickDuringCredits + 10, kEndPanel},
                                               {kThanks, kCreditsRun, kClickDuringCredits + 10, kEndPanel, kTitle});
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    // The result continued: the last story in the ward, its line thanking
    // the player.
    EXPECT_EQ(seen.text(kThanks, "shown"), "game:");
    EXPECT_EQ(seen.text(kThanks, "thanks"), "true");

    // The credits' white names scroll over the dimmed ward, and still do
    // after a click among them.
    for (int frame : {kCreditsRun, kClickDuringCredits + 10}) {
        EXPECT_EQ(seen.text(frame, "shown"), "game:credits") << frame;
        EXPECT_EQ(seen.text(frame, "panel"), "false") << frame << ": no end panel yet";
        const KeshTest::RgbPicture& shot = run.shots.at(frame);
        EXPECT_GT(KeshTest::findColour(shot, kDimmedFloor, 6).count, 100000) << frame;
        EXPECT_GT(KeshTest::findColour(KeshTest::partOf(shot, 0, 0, 700, 768), Rgb{255, 255, 255}, 4).count, 500)
            << frame << ": the names";
        // No line runs off the screen's left edge (the long ones wrap), and
        // the version stands in the bottom right corner, clear of the lines.
        const KeshTest::RgbPicture edge = KeshTest::partOf(shot, 0, 0, 2, 768);
        EXPECT_EQ(KeshTest::findColour(edge, Rgb{255, 255, 255}, 4).count + KeshTest::findColour(edge, kHeader, 8).count, 0)
            << frame;
        EXPECT_GT(KeshTest::findColour(KeshTest::partOf(shot, 900, 740, 124, 28), Rgb{255, 255, 255}, 4).count, 10)
            << frame << ": the version";
    }
    // Their end panel: the card with CONTINUE in the middle of the screen.
    EXPECT_EQ(seen.text(kEndPanel, "shown"), "game:credits");
    EXPECT_EQ(seen.text(kEndPanel, "panel"), "true");
    const KeshTest::RgbPicture& end = run.shots.at(kEndPanel);
    EXPECT_TRUE(near(end.pixel(512, 250), kPaper, 12)) << std::hex << end.pixel(512, 250);
    EXPECT_TRUE(near(end.pixel(380, kContinueY), kWideButton, 12)) << std::hex << end.pixel(380, kContinueY);
    // CONTINUE: through the title to the map under its overlay; the ward is
    // gone.
    EXPECT_EQ(seen.text(kTitle, "shown"), "map:map_overlay");

    // The game is won, and the credits were seen to their end; back on the
    // map, the last day's star is presented under it.
    const KeshSaved::Value profile = KeshSaved::savedProfile(dir);
    EXPECT_EQ(KeshSaved::furthestOpen(profile), 701);
    // Episode 6 finished: its trophy; the last day's story challenge: its
    // three patients checked out in one run at the desk.
    EXPECT_TRUE(KeshSaved::owns(profile, "trophy8"));
    EXPECT_TRUE(KeshSaved::dayRecord(profile, 6, 15).challengeDone);
    EXPECT_TRUE(profile["hasSeenCredits"].isTrue());
    EXPECT_GE(KeshSaved::dayRecord(profile, 6, 15).stars, 1);
    if (HasFailure()) ADD_FAILURE() << KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
}

}  // namespace finale_e2e

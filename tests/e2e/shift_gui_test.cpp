// The shift's interface in the ward's first shift, played from a new
// player's start on the project's data as it is: the bar runs along the
// bottom of the game's 4:3 window and stands at the left side once the
// window is dragged to 16:9; a click on the lamp earns a floater of 100
// points whose heart lights the first star (the bar fills up to it, its
// indicator turns gold and the star's picture is celebrated in the middle of
// the screen); at the end of the shift the saved profile holds the star's
// money, the shift's best score and how often it was played.
//
// Frames are 100 ms, counted from the shift's first frame; a run serves
// several shots, each the picture of its frame.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;
using KeshTest::Rgb;

// The data's colours (tools/gen-resource-data.py, script/rooms/ward.lua).
constexpr Rgb kGuiBarColour{60, 70, 120}, kGuiWardFloor{51, 178, 77}, kGuiFill{240, 120, 200},
    kGuiCelebratedStar{255, 215, 0};

// The lamp stands at (600 .. 664, 260 .. 356): the click at its middle.
const char* const kLampClick = "frame 1 mousemove 632 308\nframe 2 click 632 308\n";

// Plays the shift in frames of 100 ms with the input lines, keeping the
// pictures of the frames given.
KeshE2E::GameRun playTheGuisShift(const KeshTest::TempDir& dir, int frames, const std::string& input,
                                  std::vector<int> shots) {
    KeshE2E::Play play;
    play.frames = frames;
    play.input = input;
    play.shots = std::move(shots);
    play.stepMs = 100;
    return KeshE2E::playTheShift(dir, "gui", play);
}

TEST(ShiftGuiEndToEnd, TheBarRunsAlongTheBottomAndMovesToTheSideOfAWideWindow) {
    KeshTest::TempDir dir;
    const KeshE2E::GameRun run = playTheGuisShift(dir, 6, "frame 2 resize 1920 1080\n", {1, 6});
    const KeshTest::RgbPicture& classic = run.shots.at(1);
    ASSERT_EQ(classic.width, 1024u);
    EXPECT_TRUE(KeshTest::near(classic.pixel(300, 760), kGuiBarColour, 4)) << std::hex << classic.pixel(300, 760);
    // The floor right of the room's left wall.
    EXPECT_TRUE(KeshTest::near(classic.pixel(40, 384), kGuiWardFloor, 4)) << std::hex << classic.pixel(40, 384);

    const KeshTest::RgbPicture& wide = run.shots.at(6);
    ASSERT_EQ(wide.width, 1920u);
    ASSERT_EQ(wide.height, 1080u);
    EXPECT_TRUE(KeshTest::near(wide.pixel(10, 900), kGuiBarColour, 4)) << std::hex << wide.pixel(10, 900);
    EXPECT_TRUE(KeshTest::near(wide.pixel(1910, 1075), kGuiWardFloor, 4)) << std::hex << wide.pixel(1910, 1075);
    // The bar's panel ends where the room begins (below the day's challenge
    // bar at the top right, whose blues are near its own).
    constexpr unsigned kBelowTheChallengeBar = 300;
    const KeshTest::ColourArea panel =
        findColour(KeshTest::partOf(wide, 0, kBelowTheChallengeBar, 1920, 1080 - kBelowTheChallengeBar), kGuiBarColour);
    EXPECT_LT(panel.right, 300u);
    EXPECT_GT(panel.bottom + kBelowTheChallengeBar, 1070u);
}

struct StarShot {
    int frame;
    const char* shownScore;  // the score the bar shows
    int lit;                 // the first star's indicator lit (its frame)
    bool celebrated;         // the star's picture in front of the level
};

// The floater is up, its heart not yet landed (the score has its points,
// the bar not yet); its points have arrived; the celebration is over.
constexpr StarShot kStarShots[] = {{3, "0", 0, false}, {23, "100", 1, true}, {56, "100", 1, false}};

TEST(ShiftGuiEndToEnd, TheLampsPointsLightTheFirstStarAndTheShiftsResultsAreSaved) {
    KeshTest::TempDir dir;
    // The shift ends with the first star (its result shows 35.1 s into it,
    // its patients, who came in after the visitors, gone untreated).
    KeshE2E::Play play;
    play.frames = 353;
    play.input = kLampClick;
    play.stepMs = 100;
    KeshE2E::Watch watch{.values = {{"score", "score()"},
                                    {"stars", "stars()"},
                                    {"shownScore", "text('score_value')"},
                                    {"lit", "node('1star_indicator').frame"},
                                    {"unlit", "node('2star_indicator').frame + node('3star_indicator').frame"},
                                    {"celebrated", "shown('star1_reached')"},
                                    {"alpha", "alpha('star1_reached')"}},
                         .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    for (const StarShot& s : kStarShots) {
        play.shots.push_back(s.frame);
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "gui", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const StarShot& s : kStarShots) {
        SCOPED_TRACE("shift frame " + std::to_string(s.frame));
        EXPECT_EQ(seen.number(s.frame, "score"), 100);
        EXPECT_EQ(seen.number(s.frame, "stars"), 1);
        EXPECT_EQ(seen.text(s.frame, "shownScore"), s.shownScore);
        EXPECT_EQ(seen.number(s.frame, "lit"), s.lit);
        EXPECT_EQ(seen.number(s.frame, "unlit"), 0) << "the stars still to reach";
        EXPECT_EQ(seen.text(s.frame, "celebrated"), s.celebrated ? "true" : "false");
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea fill = findColour(picture, kGuiFill, 6);
        EXPECT_EQ(fill.count > 0, s.lit == 1);
        if (fill.count > 0) {
            // From the bar's start (1354 of 2048) up to the first star (1623).
            EXPECT_NEAR(fill.left, 1354 / 2, 2);
            EXPECT_NEAR(fill.right, 1623 / 2, 3);
        }
        if (s.celebrated) {
            // Solid, in the middle of the screen.
            EXPECT_EQ(seen.text(s.frame, "alpha"), "1");
            const KeshTest::ColourArea celebrated = findColour(picture, kGuiCelebratedStar, 20);
            EXPECT_GT(celebrated.count, 2000);
            EXPECT_NEAR((celebrated.left + celebrated.right) / 2.0, 512, 4) << "in the middle";
        }
    }
    // Its money, the best score and one shift played are saved.
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    for (const char* entry : {"[\"\"] = 50", "[\"hhs\"] = 100", "[\"ntsf\"] = 1"})
        EXPECT_NE(saved.find(entry), std::string::npos) << entry << " in " << saved;
}

}  // namespace

// The trophy award popup on the project's data as it is, from saved
// profiles. A player 1 m short of the walking trophy's 40,000 m sends the
// heroine to the ward's basin in its first shift: the trophy is won on her
// way, and its popup slides in from the left, stays and slides out again;
// the profile keeps the trophy. A player with every other trophy opens the
// trophy room, which awards the last one, with its popup; the room's back
// button, while the popup shows, fades to the map, and the popup stays over
// the fade and then over the map, which joined the scenes after it.
//
// Frames are 100 ms.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

// A namespace of its own: the suite is built in unity batches.
namespace TrophyPopupE2E {

using KeshTest::findColour;
using KeshTest::Rgb;

// The popup box's panel (tools/gen-resource-data.py).
constexpr Rgb kPanel{255, 244, 200};

// The box's panel in the picture: its columns tell how far it has come in.
KeshTest::ColourArea panel(const KeshTest::RgbPicture& picture) { return findColour(picture, kPanel, 2); }

// The titles of the walking trophy's popup and of the last trophy's
// (script/trophies.lua).
const char* const kWalkingTitle = "MARATHON";
const char* const kLastTitle = "HOSPITAL HERO";

TEST(TrophyPopupEndToEnd, TheWalkingTrophyIsWonOnTheWayAndItsPopupSlidesInStaysAndSlidesOut) {
    KeshTest::TempDir dir;
    // 39,999 m walked, at the data's 100 units a meter.
    KeshE2E::writeSavedProfile(dir, KeshE2E::kAfterTheFirstEpisode + ", pixelsTraveled = 3999900",
                               KeshE2E::kWardOpeningSeen);
    constexpr int kSlidingIn = 12, kStaying = 35, kSlidingOut = 55, kGone = 75;
    KeshE2E::Play play;
    play.frames = kGone;
    play.stepMs = 100;
    play.input = "frame 1 mousemove 332 224\nframe 2 click 332 224\n";
    play.shots = {kSlidingIn, kStaying, kSlidingOut};
    // The popups over the scenes, and the heroine (frames counted from the
    // shift's first).
    KeshE2E::observe(dir, play,
                     {.frames = {1, kSlidingIn, kStaying, kSlidingOut, kGone},
                      .values = {{"popups", "popups()"}, {"hero", "heroState()"}},
                      .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run =
        KeshE2E::playAlongTheWayIn(dir, "walk", play, KeshE2E::kIntoTheShift, KeshE2E::kShiftsFirstFrame);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    EXPECT_EQ(seen.text(1, "popups"), "") << "no popup before the walk";
    for (int frame : {kSlidingIn, kStaying, kSlidingOut}) {
        EXPECT_EQ(seen.text(frame, "popups").rfind(kWalkingTitle, 0), 0u) << frame << ": " << seen.text(frame, "popups");
    }
    EXPECT_EQ(seen.text(1, "hero"), "idle") << "before the click";
    EXPECT_EQ(seen.text(kSlidingIn, "hero"), "walk") << "won on her way";
    EXPECT_EQ(seen.text(kGone, "popups"), "") << "gone";

    const KeshTest::ColourArea in = panel(run.shots.at(kSlidingIn)), staying = panel(run.shots.at(kStaying)),
                               out = panel(run.shots.at(kSlidingOut));
    ASSERT_GT(staying.count, 0) << "the popup";
    ASSERT_GT(in.count, 0);
    ASSERT_GT(out.count, 0);
    EXPECT_EQ(in.left, 0u) << "coming in from the left edge";
    EXPECT_LT(in.right, staying.right);
    EXPECT_GT(staying.left, 0u) << "all of it in";
    EXPECT_LT(out.right, staying.right) << "going out";

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_NE(saved.find("[\"trophy13\"]"), std::string::npos) << saved;
}

TEST(TrophyPopupEndToEnd, OpeningTheTrophyRoomWithEveryOtherTrophyAwardsTheLastWithItsPopupThatStaysOverTheMap) {
    KeshTest::TempDir dir;
    std::string owned;
    for (int n = 1; n <= 17; ++n)
        owned += "trophy" + std::to_string(n) + " = { s = \"upgrade\", variations = { upgrade = 3 } }, ";
    KeshE2E::writeSavedProfile(dir, "upgrades = { " + owned + "}");
    KeshE2E::Play play;
    // The room's back button (at the right end of its bar) at the popup's
    // first frame all in; the fade through black to the map, and the map
    // from frame 276 with the popup sliding out over it.
    constexpr int kShown = 240, kFading = 265, kOnTheMap = 276;
    play.frames = kOnTheMap + 1;
    play.stepMs = 100;
    play.input = "frame 188 click 512 175\nframe 200 click 975 15\nframe 241 click 924 708\n";
    play.shots = {kFading};
    KeshE2E::observe(dir, play,
                     {.frames = {198, kShown, kFading, kOnTheMap},
                      .values = {{"scene", "scene()"}, {"popups", "popups()"}}});
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "room", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    EXPECT_EQ(seen.text(198, "scene"), "map");
    EXPECT_EQ(seen.text(198, "popups"), "") << "no popup on the map";
    EXPECT_EQ(seen.text(kShown, "scene"), "trophies");
    EXPECT_EQ(seen.text(kShown, "popups").rfind(kLastTitle, 0), 0u) << "the last trophy's popup over the room";
    EXPECT_EQ(run.shots.at(kFading).pixel(512, 500), 0u) << "the fade's black";
    EXPECT_GT(panel(run.shots.at(kFading)).count, 0) << "the popup drawn over the fade";
    EXPECT_EQ(seen.text(kFading, "popups").rfind(kLastTitle, 0), 0u) << "the popup over the fade";
    EXPECT_EQ(seen.text(kOnTheMap, "scene"), "map");
    EXPECT_EQ(seen.text(kOnTheMap, "popups").rfind(kLastTitle, 0), 0u) << "the popup over the map";
    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    EXPECT_NE(saved.find("[\"trophy18\"]"), std::string::npos) << saved;
}

}  // namespace TrophyPopupE2E

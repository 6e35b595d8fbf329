// The automatic hints of the ward's third shift (episode 2, day 4,
// script/levels/ward_3.lua), played on the project's data as it is through
// --input from a saved profile; frames of 100 ms, counted from the shift's
// first frame. Gus, at the bedside, needs pills and water together, and the
// jar of pills is empty: the arrow points at the jar. A click there refills
// it and the arrow stays, now for the pills Gus needs; a click on the jar
// sends the heroine to take a pill, and while she does, the arrow points at
// the water, the part still missing. The pill alone lands on the tray,
// where nobody needs it: the tip "WrongItemOnTray" opens; its OK closes it,
// and the next lone pill opens nothing, since the saved profile now lists
// the tip among the hints never to show again.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

// A namespace of its own: the suite is built in unity batches.
namespace WardHintsE2E {

using KeshTest::findColour;
using KeshTest::partOf;
using KeshTest::Rgb;

// The arrow's yellow (tools/gen-resource-data.py).
constexpr Rgb kArrow{255, 196, 24};

// A player who has won the ward's first two story days (the challenge day
// between them played) and whom the map has shown day 4 open, with day 4
// selected; the dispensers and the plants introduced.
const std::string kBeforeTheThirdShift =
    "_unlockedEpisode = 2, _unlockedShift = 4, _episodeId = 2, _shiftId = 4, "
    "neverShowHints = { \"CHALLENGE_MAP_START\" }, "
    "seenIntroductionObjects = { \"ward_pills\", \"ward_water\", \"ward_plant\" }, " +
    KeshE2E::episodeRecordsAfterTheFirst("{ hhs = 100, hssa = 1, ntsf = 1, sua = true }, { sua = true }, "
                                         "{ hhs = 100, hssa = 1, ntsf = 1, sua = true }, { sua = true }");

// The way in (frames of 50 ms): the branding, the overlay's PLAY, day 4 on
// the map's second row, Return for its level start; the shift (without a
// shop) runs its first frame in frame kShiftsFirstFrame.
const char* const kIntoTheThirdShift = "frame 376 click 512 175\nframe 412 click 662 280\nframe 420 key return\n";
constexpr int kShiftsFirstFrame = 500;

// The jar of pills and the jug of water on the screen (x ranges), and the
// jar's middle for the clicks.
constexpr int kJarLeft = 700, kJarRight = 764, kJugLeft = 780, kJugRight = 844;
const char* const kClicks =
    "frame 10 click 732 332\nframe 11 mousemove 900 100\n"   // refill the empty jar
    "frame 50 click 732 332\nframe 51 mousemove 900 100\n"   // take a pill
    "frame 70 click 480 600\n"                               // the tip's OK
    "frame 80 click 732 332\nframe 81 mousemove 900 100\n";  // another pill

// The shots: the empty jar, the jar refilled, the pill on its way, the tip,
// the tip closed, and the second pill on the tray with no tip.
constexpr int kEmpty = 8, kRefilled = 45, kPillOnItsWay = 53, kTip = 65, kClosed = 75, kSecondPill = 110;

// The arrow's middle across the room, -1 without an arrow.
int arrowAt(const KeshTest::RgbPicture& picture) {
    const KeshTest::ColourArea arrow = findColour(partOf(picture, 0, 0, 1024, 700), kArrow, 8);
    return arrow.count > 0 ? int(arrow.left + arrow.right) / 2 : -1;
}

TEST(WardHintsEndToEnd, TheHintsPointAtTheEmptyJarThenAtTheMissingPartAndTheWrongProductsTipShowsOnce) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, kBeforeTheThirdShift);
    KeshE2E::Play play;
    play.frames = kSecondPill;
    play.stepMs = 100;
    play.input = kClicks;
    play.shots = {kEmpty, kRefilled, kPillOnItsWay, kTip};
    KeshE2E::observe(dir, play,
                     {.frames = {kTip, kClosed, kSecondPill},
                      .values = {{"dialogs", "dialogs()"}},
                      .offset = KeshE2E::shiftOffset(kShiftsFirstFrame, play.stepMs)});
    const KeshE2E::GameRun run =
        KeshE2E::playAlongTheWayIn(dir, "hints", play, kIntoTheThirdShift, kShiftsFirstFrame);
    ASSERT_EQ(run.picture.width, 1024u);
    const KeshE2E::Observed seen = KeshE2E::observed(run);

    const auto between = [](int x, int left, int right) { return x >= left && x <= right; };
    EXPECT_TRUE(between(arrowAt(run.shots.at(kEmpty)), kJarLeft, kJarRight)) << arrowAt(run.shots.at(kEmpty));
    EXPECT_TRUE(between(arrowAt(run.shots.at(kRefilled)), kJarLeft, kJarRight)) << "Gus needs a pill";
    EXPECT_TRUE(between(arrowAt(run.shots.at(kPillOnItsWay)), kJugLeft, kJugRight))
        << "with the pill on its way, the water " << arrowAt(run.shots.at(kPillOnItsWay));

    EXPECT_EQ(seen.text(kTip, "dialogs"), "DIALOG_HINT") << "the tip is open";
    EXPECT_EQ(arrowAt(run.shots.at(kTip)), -1) << "no arrow while it is";
    EXPECT_EQ(seen.text(kClosed, "dialogs"), "") << "OK closed it";
    EXPECT_EQ(seen.text(kSecondPill, "dialogs"), "") << "the second pill opens no tip";

    const std::string saved = KeshE2E::savedText(KeshE2E::savedPlayersFile(dir));
    const size_t never = saved.find("neverShowHints");
    ASSERT_NE(never, std::string::npos) << saved;
    EXPECT_NE(saved.find("\"WrongItemOnTray\"", never), std::string::npos) << saved;
}

}  // namespace WardHintsE2E

// A shift played on the project's data as it is through --input: the
// ward's first shift in episode 2, from the saved profile of a player who
// has finished episode 1 (playTheShift). The ward's level brings in its two
// visitors at the times of its triggers (two and four seconds into the
// shift); after them the day's four patients come in at the door, and
// twelve seconds after the last the untreated walk out; the level tells that
// the shift is over when its clock runs out three seconds later (34 s into
// it) and shows the shift's result a second after that;
// without the first star, the result's continue (Return) leads back to the
// map (only the first shift of episode 1 is played again).
//
// One run serves every shot: frames are 100 ms, counted from the shift's
// first frame, each shot the picture of its frame.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"
#include "e2e/png_picture.h"

namespace {

using KeshTest::findColour;

// The colours of the ward's two visitors' clothes and the closing notice
// (data/script/rooms/ward.lua, tools/gen-resource-data.py).
constexpr KeshTest::Rgb kWardFirstVisitor{204, 102, 0}, kWardSecondVisitor{102, 0, 204}, kWardNotice{51, 51, 153};

// The result's continue (the result opens at 35.1 s into the shift).
const char* const kResultsContinue = "frame 355 key return\n";

struct WardShot {
    const char* name;
    int frame;
    bool first, second, notice, result;  // what the picture shows (under the result)
    const char* visitors;                      // the level's visitors where their triggers put them
    const char* scene;                         // the scene and its dialogs
    int secondLeft = 811;                      // the left of the second visitor's clothes (the leftmost)
};

// The shift's clock at 1.5 s, 2.5 s, 4.5 s; closed at 34 s (by a third
// visitor in the second's clothes, who stands by the checkout desk, left
// of the second), the notice in place 600 ms later; the result at 35.4 s,
// which darkens the shift beneath it to half and covers the visitors, the
// notice making way for it. Continue, with no star: the map, faded in by
// 39.5 s.
const WardShot kWardShots[] = {
    {"ClockAt1.5s", 15, false, false, false, false, "", "game:"},
    {"ClockAt2.5s", 25, true, false, false, false, "300,480", "game:"},
    {"ClockAt4.5s", 45, true, true, false, false, "300,480 780,480", "game:"},
    {"Closed", 346, true, true, true, false, "300,480 780,480 630,330", "game:shift_close", 661},
    {"Result", 354, true, false, false, true, "300,480 780,480 630,330", "game:levelDone"},
    {"Map", 395, false, false, false, false, "", "map:"},
};

// A colour of the shift as it shows in the shot: darkened under the result.
KeshTest::Rgb asShown(const WardShot& s, KeshTest::Rgb c) { return s.result ? KeshTest::Rgb{c.r / 2, c.g / 2, c.b / 2} : c; }

TEST(ShiftEndToEnd, TheWardsShiftShowsWhatItsClockHasReachedAndLeadsToTheMapWithoutAStar) {
    KeshTest::TempDir dir;
    KeshE2E::Play play;
    play.frames = kWardShots[std::size(kWardShots) - 1].frame;
    play.input = kResultsContinue;
    play.stepMs = 100;
    KeshE2E::Watch watch{.values = {{"visitors", "placesOf('visitor')"}, {"scene", "scene() .. ':' .. dialogs()"}},
                         .offset = KeshE2E::shiftOffset(KeshE2E::kShiftsFirstFrame, play.stepMs)};
    for (const WardShot& s : kWardShots) {
        play.shots.push_back(s.frame);
        watch.frames.push_back(s.frame);
    }
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::GameRun run = KeshE2E::playTheShift(dir, "shift", play);
    const KeshE2E::Observed seen = KeshE2E::observed(run);
    for (const WardShot& s : kWardShots) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(seen.text(s.frame, "visitors"), s.visitors);
        EXPECT_EQ(seen.text(s.frame, "scene"), s.scene);
        const KeshTest::RgbPicture& picture = run.shots.at(s.frame);
        ASSERT_EQ(picture.width, 1024u);
        const KeshTest::ColourArea first = findColour(picture, asShown(s, kWardFirstVisitor)),
                                   second = findColour(picture, asShown(s, kWardSecondVisitor));
        EXPECT_EQ(first.count > 0, s.first);
        EXPECT_EQ(second.count > 0, s.second);
        // Each drawn where she stands (her clothes 31 pixels right of her
        // picture's left).
        if (first.count > 0) {
            EXPECT_NEAR(first.left, 331, 1);
        }
        if (second.count > 0) {
            EXPECT_NEAR(second.left, s.secondLeft, 1);
        }
        EXPECT_EQ(findColour(picture, asShown(s, kWardNotice)).count > 0, s.notice);
    }
}

}  // namespace

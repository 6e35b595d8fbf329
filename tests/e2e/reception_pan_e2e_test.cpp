// The reception's view on the project's data as it is, played from a fresh
// profile through --input: the intro shows the room's start area, the desk
// close up (the view's scale 2: the heroine at twice her size); a click on
// the plant pans the view out to the whole hall over a second (the scale
// 0.5 at its end, between the two halfway), read from the game's state.
//
// Frames are 50 ms.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/observer.h"

namespace {

// The plant at the desk's close-up, from frame 345 (after the intro's film).
const char* const kClickThePlant = "frame 345 mousemove 132 304\nframe 346 click 132 304\n";

TEST(ReceptionPanEndToEnd, AClickOnThePlantPansFromTheDeskToTheHall) {
    KeshTest::TempDir dir;
    constexpr int kDesk = 344, kHalfway = 354, kHall = 369;
    KeshE2E::Play play;
    play.frames = kHall;
    play.input = kClickThePlant;
    const KeshE2E::Watch watch{.frames = {kDesk, kHalfway, kHall},
                               .values = {{"scene", "scene()"}, {"dialogs", "dialogs()"}, {"zoom", "zoom()"}}};
    KeshE2E::observe(dir, play, watch);
    const KeshE2E::Observed seen = KeshE2E::observed(KeshE2E::playTheData(dir, "reception", play));
    for (int frame : watch.frames) {
        EXPECT_EQ(seen.text(frame, "scene"), "roam") << frame;
        EXPECT_EQ(seen.text(frame, "dialogs"), "") << frame;
    }
    EXPECT_EQ(seen.text(kDesk, "zoom"), "2") << "the desk close up";
    const double halfway = std::strtod(seen.text(kHalfway, "zoom").c_str(), nullptr);
    EXPECT_GT(halfway, 0.5) << "on the way out";
    EXPECT_LT(halfway, 2.0);
    EXPECT_EQ(seen.text(kHall, "zoom"), "0.5") << "the whole hall";
}

}  // namespace

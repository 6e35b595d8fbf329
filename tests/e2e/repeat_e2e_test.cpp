// A run under --fixed-step repeats exactly: the clinic's second day (its
// last three patients of kinds the room draws at random) played twice from
// the same profile through the same input draws the same pictures, byte for
// byte; another seed (--seed) draws other kinds.
//
// The way in (frames of 100 ms): the branding, the overlay's PLAY, a click
// on day 2 (open, day 1 won with a star), Return for its level start. The
// shot comes 29 s into the shift, two of the drawn patients seated. The
// three runs run side by side.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

const char* const kIntoDayTwo = "frame 188 click 512 175\nframe 200 mousemove 362 270\nframe 201 click 362 270\n"
                                "frame 210 key return\n";
constexpr int kDrawnPatientsSeated = 540;

// The shot's PNG file of a run of day 2 with the given options, from a
// profile that has won day 1.
std::string dayTwoShot(const std::vector<std::string>& options) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 1, _unlockedShift = 2, "
                                    "sh = { { { hhs = 16, hssa = 1, ntsf = 1, sua = true }, { sua = true } } }");
    KeshE2E::Play play;
    play.frames = kDrawnPatientsSeated;
    play.input = kIntoDayTwo;
    play.shots = {kDrawnPatientsSeated};
    play.stepMs = 100;
    play.options = options;
    const KeshE2E::GameRun run = KeshE2E::playTheData(dir, "day2", play);
    EXPECT_EQ(run.shots.at(kDrawnPatientsSeated).width, 1024u);
    return KeshTest::readFile(dir.path() + "/day2-" + std::to_string(kDrawnPatientsSeated) + ".png");
}

TEST(RepeatEndToEnd, DayTwoPlayedTwiceDrawsTheSamePicturesAndAnotherSeedOthers) {
    std::vector<std::future<std::string>> runs;
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{},
                                                    std::vector<std::string>{"--seed", "3"}})
        runs.push_back(std::async(std::launch::async, dayTwoShot, options));
    const std::string first = runs[0].get(), second = runs[1].get(), otherSeed = runs[2].get();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the same input, the same pictures";
    EXPECT_FALSE(otherSeed == first) << "other kinds drawn";
}

}  // namespace

// A profiles file that would build more data than a saved file may hold is
// refused as too large, and said so on both of its lines: as the game
// starts without profiles, and when the first save (a new player entering
// the clinic's first shift) keeps the file beside the new one. Nothing of
// it is lost: the kept copy holds its bytes. Frames of 50 ms.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_data.h"

namespace {

TEST(TooLargeProfilesEndToEnd, IsNamedForWhatItIsAndKept) {
    KeshTest::TempDir dir;
    const std::string data = KeshE2E::copyData(dir);
    const std::string text = "local s = 'x' for i = 1, 30 do s = s .. s end playerManager = {}\n";
    KeshE2E::writeSavedPlayers(dir, text);
    const std::string file = KeshE2E::savedPlayersFile(dir);
    const std::string onDisk = KeshTest::readFile(file);
    const int frames = KeshE2E::kFirstShiftsFirstFrame + 10;
    const std::string input = dir.path() + "/input.txt";
    KeshTest::writeFile(input, KeshE2E::kIntoTheFirstShift + "frame " + std::to_string(frames + 70) + " close\n");
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(),
        {"--headless", "--fixed-step", "50", "--frames", std::to_string(frames), "--input", input}, data,
        {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string why = "too large: it holds more than the 16 MB of data a saved file may";
    EXPECT_EQ(r.err, "Error: " + file + " does not load (" + why +
                         "); the game starts without profiles, and the file is kept beside the next save.\n"
                         "The file " + file + ", which did not load (" + why + "), is kept as " + file +
                         ".damaged.\n");
    EXPECT_EQ(KeshTest::readFile(file + ".damaged"), onDisk);
    EXPECT_NE(KeshE2E::savedText(file).find("playerManager"), std::string::npos) << "the new save";
}

}  // namespace

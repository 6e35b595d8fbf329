// PROBE
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace {

TEST(MenuPagesEndToEnd, Probe) {
    KeshTest::TempDir dir;
    KeshE2E::writeSavedProfile(dir, "_unlockedEpisode = 7, _unlockedShift = 1");
    KeshE2E::Play play;
    play.frames = 600;
    play.input = "frame 420 click 512 680\nframe 440 click 311 200\n"
                 "frame 470 mousemove 400 386\nframe 471 lbuttondown 400 386\nframe 473 mousemove 300 386\n"
                 "frame 475 mousemove 200 386\nframe 477 lbuttonup 200 386\n"
                 "frame 490 click 60 154\n"
                 "frame 510 click 311 412\nframe 520 click 230 300\n";
    for (int f : {450, 480, 500, 530, 560}) play.shots.push_back(f);
    KeshE2E::GameRun run = KeshE2E::playTheData(dir, "probe", play);
    std::cerr << run.result.err;
    for (int f : play.shots)
        std::filesystem::copy_file(dir.path() + "/probe-" + std::to_string(f) + ".png",
                                   "/tmp/p94e/m" + std::to_string(f) + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    std::cerr << KeshE2E::savedText(dir.path() + "/xdg/Corvenpal/Games/KeshHospital/registry.lua");
}

}  // namespace

// The README's pictures (docs/images/NAME.png for every input file NAME.txt
// there: the clinic, the map, a day's level start and the ward in play) are
// what the game draws: each is played again as tools/gen-screenshots.sh
// plays it (data/ as it is, the input file beside the picture, the saved
// profile NAME_profile.lua where there is one, frames of 100 ms) and the
// picture it writes has the same pixels. A change that moves them asks for
// the tool to be run again. Each picture is a test of its own, so that
// they run side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scramble.h"
#include "e2e/e2e_data.h"
#include "e2e/png_picture.h"

namespace readme_pictures_e2e {

namespace fs = std::filesystem;

// The picture that playing NAME.txt writes now.
KeshTest::RgbPicture playedAgain(const std::string& name) {
    KeshTest::TempDir dir;
    const std::string images = KeshTest::sourceDir() + "/docs/images/";
    const std::string saves = dir.path() + "/xdg/Corvenpal/Games/KeshHospital";
    KeshTest::makeDirs(saves);
    if (fs::exists(images + name + "_profile.lua")) {
        std::string profile = KeshTest::readFile(images + name + "_profile.lua");
        Kesh::descrambleBuffer(profile.data(), static_cast<uint32_t>(profile.size()));
        KeshTest::writeFile(saves + "/players.dtt", profile);
    }
    std::string input = KeshTest::readFile(images + name + ".txt");
    for (size_t at = input.find("screenshot "); at != std::string::npos; at = input.find("screenshot ", at + 1))
        input.insert(at + 11, dir.path() + "/");
    KeshTest::writeFile(dir.path() + "/input.txt", input);
    const KeshTest::RunResult r = KeshTest::runProgram(
        KeshTest::gameExecutable(), {"--headless", "--fixed-step", "100", "--input", dir.path() + "/input.txt"},
        KeshTest::sourceDir() + "/data", {"XDG_DATA_HOME=" + dir.path() + "/xdg"}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return KeshTest::readRgbPng(dir.path() + "/" + name + ".png");
}

// The pictures' names: those of the input files in docs/images.
std::vector<std::string> pictureNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(KeshTest::sourceDir() + "/docs/images"))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReadmePicturesEndToEnd, TheReadmeShowsItsFourPictures) {
    const std::vector<std::string> names = pictureNames();
    for (const char* shown : {"clinic", "map", "start", "ward"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), shown)) << shown << ".txt in docs/images";
}

class ReadmePicture : public ::testing::TestWithParam<std::string> {};

TEST_P(ReadmePicture, IsWhatTheGameDraws) {
    const std::string& name = GetParam();
    const KeshTest::RgbPicture now = playedAgain(name);
    const KeshTest::RgbPicture shown = KeshTest::readRgbPng(KeshTest::sourceDir() + "/docs/images/" + name + ".png");
    ASSERT_EQ(now.width, 1024u) << "the run wrote its picture";
    EXPECT_TRUE(now.width == shown.width && now.height == shown.height && now.rgb == shown.rgb)
        << "docs/images/" << name << ".png is not what the game draws now: run tools/gen-screenshots.sh";
}

INSTANTIATE_TEST_SUITE_P(ReadmePicturesEndToEnd, ReadmePicture, ::testing::ValuesIn(pictureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace readme_pictures_e2e

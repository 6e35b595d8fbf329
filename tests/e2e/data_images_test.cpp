// The project's data folder holds only the images the game names: those of
// the resource list, the pictures of the fonts' descriptions beside them,
// and the splash's branding images with their subtitles.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(DataImages, EveryImageOfTheDataIsOneTheGameNames) {
    const fs::path data = KeshTest::sourceDir() + "/data";
    const std::string resources = KeshTest::readFile((data / "resources/resources.lua").string());
    std::string fonts;
    for (const auto& entry : fs::directory_iterator(data / "fonts"))
        if (entry.path().extension() == ".lua") fonts += KeshTest::readFile(entry.path().string());
    const char* const branding[] = {"branding1", "branding2", "branding3", "branding4", "original_story"};

    int images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".png") continue;
        ++images;
        const std::string path = fs::relative(entry.path(), data).generic_string();
        const std::string name = entry.path().filename().string();
        const std::string folder = fs::relative(entry.path().parent_path(), data).generic_string();
        bool named = resources.find('"' + path + '"') != std::string::npos;
        if (folder == "fonts") named = fonts.find('"' + name + '"') != std::string::npos;
        if (folder == "branding")
            for (const char* image : branding)
                named = named || name == std::string(image) + ".png" || name == std::string(image) + "_sub.png";
        EXPECT_TRUE(named) << path << " is named nowhere";
    }
    EXPECT_GT(images, 100) << "the data's images were found";
}

}  // namespace

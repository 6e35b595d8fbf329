// --screenshot writes the last presented frame at the window's client size,
// an input file's "screenshot" the frame it names.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "e2e/e2e_data.h"

namespace {

using KeshTest::TempDir;
namespace fs = std::filesystem;

const char* const kScreenshotScript =
    "return { { name = 'Application', gameId = 'ShotTest' },"
    "  { name = 'GameWindow', width = 320, height = 200, fullScreen = false },"
    "  { name = 'Renderer' }, { name = 'TaskManager', maxFps = 60 } }";

// The PNG's size, or (0, 0) when it cannot be read.
std::pair<unsigned, unsigned> pngSize(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {0, 0};
    png_image_free(&image);
    return {image.width, image.height};
}

TEST(ScreenshotEndToEnd, WrittenWithAFrameLimitAndWhenTheWindowIsClosed) {
    TempDir dir;
    fs::copy(KeshTest::sourceDir() + "/data", dir.path() + "/data", fs::copy_options::recursive);
    KeshTest::writeFile(dir.path() + "/data/script/Application.lua", kScreenshotScript);
    const std::string data = dir.path() + "/data";

    const std::string first = dir.path() + "/frames.png";
    auto r = KeshTest::runProgram(KeshTest::gameExecutable(),
                                  {"--headless", "--frames", "3", "--fixed-step", "16", "--screenshot", first}, data,
                                  {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(first), (std::pair<unsigned, unsigned>{320, 200}));

    const std::string input = dir.path() + "/close.txt";
    KeshTest::writeFile(input, "frame 2 close\n");
    const std::string second = dir.path() + "/closed.png";
    r = KeshTest::runProgram(KeshTest::gameExecutable(),
                             {"--headless", "--fixed-step", "16", "--input", input, "--screenshot", second}, data, {},
                             KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(second), (std::pair<unsigned, unsigned>{320, 200}));

    // The input file's screenshots, each of its frame; one that cannot be
    // written is named and the run goes on.
    KeshTest::writeFile(input, "frame 1 screenshot " + dir.path() + "/one.png\nframe 2 screenshot " + dir.path() +
                                   "/no/such/folder/two.png\nframe 3 close\n");
    r = KeshTest::runProgram(KeshTest::gameExecutable(), {"--headless", "--fixed-step", "16", "--input", input}, data,
                             {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(dir.path() + "/one.png"), (std::pair<unsigned, unsigned>{320, 200}));
    EXPECT_NE(r.err.find("screenshot not written: " + dir.path() + "/no/such/folder/two.png"), std::string::npos)
        << r.err;

    // Nowhere to write what --screenshot asks for: the run still ends
    // normally, says why and fails.
    r = KeshTest::runProgram(KeshTest::gameExecutable(),
                             {"--headless", "--frames", "1", "--screenshot", dir.path() + "/no/such/folder/x.png"},
                             data, {}, KeshE2E::kHangGuardSeconds);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("screenshot not written"), std::string::npos) << r.err;
}

}  // namespace

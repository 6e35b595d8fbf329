// What the command line asks of the platform: the seed of the random
// numbers, given, fixed by the virtual clock, or the clock's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"

namespace Kesh::Platform {
namespace {

CommandLine parsed(std::vector<const char*> args) {
    args.insert(args.begin(), "kesh-game");
    return parseCommandLine(int(args.size()), args.data());
}

TEST(CommandLineSeed, TheOptionThenTheFixedStepThenTheClockGiveTheSeed) {
    struct Case {
        std::vector<const char*> args;
        uint32_t seed;
    };
    const Case cases[] = {
        {{}, 4242},
        {{"--headless", "--frames", "10"}, 4242},
        {{"--fixed-step", "16"}, 0},
        {{"--fixed-step", "16", "--seed", "7"}, 7},
        {{"--seed", "5"}, 5},
        {{"--seed", "2147483647"}, 2147483647u},
    };
    for (const Case& c : cases) {
        const CommandLine options = parsed(c.args);
        EXPECT_TRUE(options.errors.empty());
        EXPECT_EQ(randomSeed(options, 4242), c.seed) << c.args.size() << " arguments";
    }
    for (const char* bad : {"-1", "seven", "2147483648", ""}) {
        const CommandLine options = parsed({"--seed", bad});
        ASSERT_EQ(options.errors.size(), 1u) << bad;
        EXPECT_EQ(options.errors[0], std::string("--seed takes a whole number, not '") + bad + "'");
        EXPECT_EQ(randomSeed(options, 4242), 4242u) << "no seed given";
    }
}

// An argument that is no option names no game folder (the game runs the
// folder it is started in): an error, as an unknown option is.
TEST(CommandLineSeed, AnArgumentThatIsNoOptionIsAnError) {
    const CommandLine options = parsed({"--headless", "/home/me/mygame"});
    ASSERT_EQ(options.errors.size(), 1u);
    EXPECT_EQ(options.errors[0], "'/home/me/mygame' is no option (to run a game folder, start the game in it: cd FOLDER "
                                 "&& kesh-game)");
    EXPECT_TRUE(parsed({"--screenshot", "shot.png", "--frames", "3"}).errors.empty()) << "an option's value is no stray";
    // A folder that exists and a program started by a path: the hint is a
    // command to copy, the program's path made whole, quoted where a shell
    // would split it.
    KeshTest::TempDir dir;
    const std::string folder = dir.path() + "/my game";
    std::filesystem::create_directories(folder);
    const char* argv[] = {"/opt/kesh/bin/../bin/kesh-game", folder.c_str()};
    EXPECT_EQ(parseCommandLine(2, argv).errors.at(0),
              "'" + folder + "' is no option (to run a game folder, start the game in it: cd '" + folder +
                  "' && /opt/kesh/bin/kesh-game)");
}

}  // namespace
}  // namespace Kesh::Platform

// The karc command-line packer: packing with every method and scrambling,
// listing, extracting and its errors.

#include <gtest/gtest.h>

#include <filesystem>

#include "files/archive.h"
#include "core/scramble.h"
#include "karc_fixtures.h"

using namespace Kesh;
using KarcFixtures::readAll;

namespace {

std::string karcPath() { return KeshTest::binaryDir() + "/bin/karc"; }

// The program runs with workDir as its current directory, so relative paths in the arguments
// resolve inside the temporary folder.
KeshTest::RunResult karc(const std::vector<std::string>& args, const std::string& workDir) {
    return KeshTest::runProgram(karcPath(), args, workDir);
}


}  // namespace

class KarcTool : public testing::Test {
protected:
    void SetUp() override {
        // Skips rather than fails when the packer has not been built.
        if (!std::filesystem::exists(karcPath())) GTEST_SKIP() << "build the karc target first";
    }
};

TEST_F(KarcTool, PacksListsAndExtractsEveryMethod) {
    KeshTest::TempDir dir;
    const std::string lua = KarcFixtures::sampleText(30000, 11);
    const std::string bin = KarcFixtures::randomBytes(3000, 12);
    dir.write("in/script/main.lua", lua);
    dir.write("in/gfx/logo.bin", bin);
    dir.write("extra.txt", KarcFixtures::sampleText(4000, 13));
    // Each option applies to the inputs after it. "in" is packed with brotli and its contents go
    // in without the "in/" prefix. extra.txt is added three times: scrambled LZMA as
    // script/secret.lua, zlib as z/extra.txt, and stored under its own name, with "source=name"
    // choosing the name.
    const auto r = karc({"create", "out.dat", "--padding", "16", "-m", "brotli", "in", "--method", "lzma",
                         "--scramble", "extra.txt=script/secret.lua", "--no-scramble", "-m", "zlib",
                         "extra.txt=z/extra.txt", "-m", "stored", "extra.txt"},
                        dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    ArchiveManager fs;
    ASSERT_TRUE(fs.mount("out", utf8string(dir.path() + "/out.dat")));
    const std::string extra = KeshTest::readFile(dir.path() + "/extra.txt");
    const struct {
        const char* path;
        std::string content;
        bool scrambled;
    } expect[] = {{"script/main.lua", lua, false},
                  {"gfx/logo.bin", bin, false},
                  {"script/secret.lua", extra, true},
                  {"z/extra.txt", extra, false},
                  {"extra.txt", extra, false}};
    for (const auto& e : expect) {
        SCOPED_TRACE(e.path);
        auto f = fs.openFile(e.path);
        ASSERT_TRUE(f);
        if (e.scrambled) {
            // The scrambled entry reads correctly only after descramble.
            ASSERT_TRUE(f->descramble());
        }
        EXPECT_EQ(readAll(*f), e.content);
    }

    const auto list = karc({"list", "out.dat"}, dir.path());
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // The listing names each method used and each entry path.
    for (const char* line : {"brotli", "lzma", "zlib", "stored", "script/secret.lua", "gfx/logo.bin"}) {
        EXPECT_NE(list.out.find(line), std::string::npos) << line << "\n" << list.out;
    }

    const auto all = karc({"extract", "out.dat", "x"}, dir.path());
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(KeshTest::readFile(dir.path() + "/x/script/main.lua"), lua);
    EXPECT_EQ(KeshTest::readFile(dir.path() + "/x/gfx/logo.bin"), bin);
    std::string scrambled = extra;
    // Plain extraction writes the stored, scrambled bytes. descrambleBuffer on the original text
    // reproduces them, as scrambling the same bytes twice restores them.
    descrambleBuffer(scrambled.data(), static_cast<uint32_t>(scrambled.size()));
    EXPECT_EQ(KeshTest::readFile(dir.path() + "/x/script/secret.lua"), scrambled);

    // Naming a member extracts only that member, and --descramble writes it as plain text.
    const auto one = karc({"extract", "out.dat", "y", "--descramble", "script/secret.lua"}, dir.path());
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(KeshTest::readFile(dir.path() + "/y/script/secret.lua"), extra);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/y/gfx"));
}

TEST_F(KarcTool, ScramblesFilesInPlace) {
    KeshTest::TempDir dir;
    const std::string text = "players = {}\n";
    dir.write("players.dtt", text);
    ASSERT_EQ(karc({"scramble", "players.dtt"}, dir.path()).exitCode, 0);
    EXPECT_NE(KeshTest::readFile(dir.path() + "/players.dtt"), text);
    // A second scramble restores the original text.
    ASSERT_EQ(karc({"scramble", "players.dtt"}, dir.path()).exitCode, 0);
    EXPECT_EQ(KeshTest::readFile(dir.path() + "/players.dtt"), text);
}

TEST_F(KarcTool, ReportsErrors) {
    KeshTest::TempDir dir;
    dir.write("a.txt", "a");
    // The right magic but too short to hold a full header.
    dir.write("broken.dat", "KARC\x02\0\0\0");
    // Usage errors (no command, an unknown command or method, an option without its value, no
    // inputs) exit with 2. Failures while running exit with 1.
    const struct {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"create", "o.dat", "-m", "bzip2", "a.txt"}, 2},
        {{"create", "o.dat", "--level"}, 2},
        {{"create", "o.dat"}, 2},
        {{"create", "o.dat", "missing.txt"}, 1},
        {{"create", "o.dat", "a.txt=bad//name"}, 1},
        // Names that would leave the archive's root.
        {{"create", "o.dat", "a.txt=../up.txt"}, 1},
        {{"create", "o.dat", "a.txt=sub/../../up.txt"}, 1},
        {{"create", "o.dat", "a.txt=/etc/up.txt"}, 1},
        {{"create", "o.dat", "a.txt=.\\a.txt"}, 1},
        {{"list", "broken.dat"}, 1},
        {{"list", "missing.dat"}, 1},
        {{"extract", "broken.dat", "out"}, 1},
        {{"scramble", "missing.txt"}, 1},
    };
    for (const auto& c : cases) {
        const auto r = karc(c.args, dir.path());
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.exitCode, c.exitCode) << joined;
        // Every failure writes something to stderr.
        EXPECT_FALSE(r.err.empty()) << joined;
    }
    // An archive with a missing member: the rest is extracted, the exit
    // status tells.
    ASSERT_EQ(karc({"create", "ok.dat", "a.txt"}, dir.path()).exitCode, 0);
    // A listed member that is not in the archive makes the exit status 1, but a.txt is still
    // written.
    const auto r = karc({"extract", "ok.dat", "out", "a.txt", "nope.txt"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(KeshTest::readFile(dir.path() + "/out/a.txt"), "a");
}

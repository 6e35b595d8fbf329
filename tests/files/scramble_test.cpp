// The scrambling transform of scripts and saved files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "core/scramble.h"
#include "karc_fixtures.h"

using namespace Kesh;

// Checks three things: the XOR difference never touches bit 7, it repeats with a period of 256
// bytes, and a second pass restores the input.
TEST(Scramble, IsItsOwnInverseAndKeepsTheTopBit) {
    // 1000 bytes cover nearly four periods, so the repetition check runs at 744 positions.
    std::string data = KarcFixtures::randomBytes(1000, 5);
    const std::string original = data;
    descrambleBuffer(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_NE(data, original);
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t delta = static_cast<uint8_t>(data[i] ^ original[i]);
        EXPECT_EQ(delta & 0x80, 0) << i;
        if (i >= 256) {
            EXPECT_EQ(delta, static_cast<uint8_t>(data[i - 256] ^ original[i - 256])) << i;
        }
    }
    descrambleBuffer(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(data, original);
    // A null buffer with a nonzero length must be a no-op.
    descrambleBuffer(nullptr, 10);  // nothing to do
}

TEST(Scramble, KeyIsFixed) {
    // Every scrambled file the game ships or saves depends on these bytes.
    uint8_t zeros[16] = {};
    // Applied to zeros, each output byte is the difference itself, so the hex below pins the first
    // 16 bytes of the transform.
    descrambleBuffer(zeros, sizeof zeros);
    std::string hex;
    for (uint8_t b : zeros) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, "40235f6e257f704764024a2850143436");
}

TEST(Scramble, FileInPlace) {
    KeshTest::TempDir dir;
    const std::string text = "texts = { HELLO = \"Hall\xC3\xB6\" }\n" + KarcFixtures::sampleText(600);
    const std::string path = dir.write("registry.lua", text);
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(scrambleFileInPlace(utf8string(path)));
    std::string expected = text;
    descrambleBuffer(expected.data(), static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(KeshTest::readFile(path), expected);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // nothing widened
    // A second pass restores the text, so the in-place file transform is the same as
    // descrambleBuffer.
    ASSERT_TRUE(scrambleFileInPlace(utf8string(path)));
    EXPECT_EQ(KeshTest::readFile(path), text);

    const std::string empty = dir.write("empty.lua", "");
    // An empty file succeeds and stays empty; a missing path or a folder fails.
    EXPECT_TRUE(scrambleFileInPlace(utf8string(empty)));
    EXPECT_EQ(KeshTest::readFile(empty), "");
    EXPECT_FALSE(scrambleFileInPlace(utf8string(dir.path() + "/missing.lua")));
    EXPECT_FALSE(scrambleFileInPlace(utf8string(dir.path())));
}

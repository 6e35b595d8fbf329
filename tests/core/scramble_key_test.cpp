// The key table of the scrambling transform must never change: every
// scrambled file the game ships or saves depends on all 256 of its bytes.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/scramble.h"

TEST(ScrambleKey, AllPositionsArePinned) {
    uint8_t mask[256] = {};
    Kesh::descrambleBuffer(mask, sizeof mask);
    uint32_t hash = 2166136261u;  // FNV-1a over the 256 mask bytes
    for (uint8_t b : mask) hash = (hash ^ b) * 16777619u;
    EXPECT_EQ(hash, 471684249u);
    EXPECT_EQ(mask[0], 0x40);
    EXPECT_EQ(mask[100], 0x55);
    EXPECT_EQ(mask[200], 0x0C);
    EXPECT_EQ(mask[255], 0x13);
}

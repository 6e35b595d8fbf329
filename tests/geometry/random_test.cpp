// The 48-bit generator and the seeded game generator.

#include <gtest/gtest.h>

#include <climits>

#include "geometry/random.h"

using namespace Kesh;

TEST(Random, SeededSequence) {
    Random zero(0);
    const int32_t expected[] = {-1155484576, -723955400, 1033096058, -1690734402, -1557280266};
    for (int32_t v : expected) EXPECT_EQ(zero.next32(), v);
    // The seed is mixed with the multiplier and cut to 48 bits.
    EXPECT_EQ(Random(42).state(), 25214903879u);
    EXPECT_EQ(Random(-1).state(), (~uint64_t(0) ^ 0x5DEECE66DULL) & 0xFFFFFFFFFFFFULL);
}

TEST(Random, FillWritesLowByteFirst) {
    Rand a, b;
    a.setState(0x123456789ABCULL);
    b.setState(0x123456789ABCULL);
    uint8_t bytes[256 + 1];
    bytes[256] = 0xEE;
    a.fill(bytes);
    for (int i = 0; i < 64; ++i) {
        const uint32_t v = static_cast<uint32_t>(b.next32());
        const uint32_t got = bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
        ASSERT_EQ(got, v) << i;
    }
    EXPECT_EQ(bytes[256], 0xEE);  // exactly 256 bytes
    EXPECT_EQ(a.state(), b.state());
    // setState keeps 48 bits.
    a.setState(~uint64_t(0));
    EXPECT_EQ(a.state(), 0xFFFFFFFFFFFFULL);
}

TEST(Random, NextInt) {
    Random r(0);
    EXPECT_EQ(r.nextInt(5, 5), 5);
    EXPECT_EQ(r.state(), Random(0).state());  // not advanced

    // -1155484576 wraps to 4 in [0, 10), -723955400 to 0.
    EXPECT_EQ(r.nextInt(0, 10), 4);
    EXPECT_EQ(r.nextInt(0, 10), 0);

    struct Range {
        int min, max;
    };
    const Range ranges[] = {{0, 10}, {-5, 5}, {10, 0}, {3, 4}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {-1, INT_MAX}};
    Random g(12345);
    for (const Range& range : ranges) {
        for (int i = 0; i < 200; ++i) {
            const int v = g.nextInt(range.min, range.max);
            if (range.max > range.min) {
                ASSERT_GE(v, range.min);
                ASSERT_LT(v, range.max);
            } else {
                ASSERT_LE(v, range.min);
                ASSERT_GT(v, range.max);
            }
        }
    }
}

TEST(Random, GlobalIsEmptyUntilCreated) {
    EXPECT_EQ(Random::global, nullptr);
}

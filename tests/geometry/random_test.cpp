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

TEST(Random, Fraction) {
    // One step each, the upper 24 of the 48 bits: the values Java's
    // Random(seed).nextFloat() gives for the same seeds.
    struct Case {
        int64_t seed;
        float fractions[3];
    };
    const Case cases[] = {
        {0, {0.7309677600860596f, 0.8314409852027893f, 0.2405363917350769f}},
        {42, {0.7275636792182922f, 0.054665207862854004f, 0.6832234263420105f}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        for (float expected : c.fractions) EXPECT_EQ(r.nextFraction(), expected) << c.seed;
    }
    // A fraction takes one step of the state that nextInt draws from.
    Random a(7), b(7);
    a.nextFraction();
    b.next32();
    EXPECT_EQ(a.state(), b.state());
    EXPECT_EQ(a.nextInt(0, 1000), b.nextInt(0, 1000));
    // The step to a state of all ones gives the largest fraction, below 1.
    Rand top;
    top.setState(0x817BB27B1744ULL);
    EXPECT_EQ(top.nextFraction(), 1.0f - 1.0f / 16777216.0f);
    EXPECT_EQ(top.state(), 0xFFFFFFFFFFFFULL);
}

TEST(Random, GlobalIsEmptyUntilCreated) {
    EXPECT_EQ(Random::global, nullptr);
}

TEST(Random, GameDrawsBeforeAnySetupMakeTheGenerator) {
    // A draw before the "Random" setup entry makes the generator on the
    // spot; later draws use that same one.
    ASSERT_EQ(Random::global, nullptr);
    const float first = Random::game().nextFraction();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    ASSERT_NE(Random::global, nullptr);
    Random* made = Random::global.get();
    EXPECT_EQ(&Random::game(), made);
    // One made by the setup is used as it is.
    Random::global = std::make_shared<Random>(42);
    EXPECT_EQ(Random::game().nextFraction(), 0.7275636792182922f);
    Random::global.reset();
}

// Rectangles, anchors and floored remainders.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "geometry/anchor.h"
#include "geometry/floor_mod.h"
#include "geometry/rectangle.h"

using namespace Kesh;

TEST(Rectangle, Intersect) {
    struct Case {
        RectangleF a, b, expected;
    };
    // Each case runs in both argument orders. Disjoint inputs give a negative size: x = max(0, 20)
    // = 20 and right = min(10, 25) = 10, so the width is -10. The case (8, -2, -4, 6) spans x 4..8
    // and y -2..4, which clips to (4, 0, 4, 4).
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, -10, -10}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
        // Negative sizes extend left and up from the corner.
        {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {8, -2, -4, 6}, {4, 0, 4, 4}},
        // Touching edges: an empty overlap.
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectangleF::intersect(c.a, c.b), c.expected);
        EXPECT_EQ(RectangleF::intersect(c.b, c.a), c.expected);
    }
}

TEST(Anchor, NamesAndDefaults) {
    const AnchorPoint defaults;
    EXPECT_EQ(defaults.mode, AnchorTopLeft);
    EXPECT_EQ(defaults.point, PointF(0, 0));
    EXPECT_TRUE(defaults.roundDown);
    // Modes 0 to 8 round-trip through their names. The custom mode has no name, and lookup is
    // case-sensitive, with null giving -1.
    for (int mode = 0; mode <= 8; ++mode) EXPECT_EQ(anchorModeFromName(anchorModeName(mode)), mode);
    EXPECT_STREQ(anchorModeName(AnchorBottomRight), "bottomRight");
    EXPECT_EQ(anchorModeName(AnchorCustom), nullptr);
    EXPECT_EQ(anchorModeName(-1), nullptr);
    EXPECT_EQ(anchorModeFromName("middle"), -1);
    EXPECT_EQ(anchorModeFromName("Center"), -1);
    EXPECT_EQ(anchorModeFromName(nullptr), -1);
}

TEST(Anchor, Resolve) {
    struct Case {
        int mode;
        PointF rounded, exact;
    };
    const Case cases[] = {
        {AnchorTopLeft, {0, 0}, {0, 0}},           {AnchorTop, {50, 0}, {50.5f, 0}},
        {AnchorTopRight, {101, 0}, {101, 0}},      {AnchorLeft, {0, 25}, {0, 25.5f}},
        {AnchorCenter, {50, 25}, {50.5f, 25.5f}},  {AnchorRight, {101, 25}, {101, 25.5f}},
        {AnchorBottomLeft, {0, 51}, {0, 51}},      {AnchorBottom, {50, 51}, {50.5f, 51}},
        {AnchorBottomRight, {101, 51}, {101, 51}},
    };
    for (const Case& c : cases) {
        AnchorPoint a;
        a.mode = c.mode;
        a.point = PointF(7, 7);
        // For a 101 x 51 box, the centre x is 101 / 2 = 50.5, which rounds down to 50.
        // resolveAnchor also stores its result in a.point, overwriting the (7, 7).
        EXPECT_EQ(resolveAnchor(a, 101, 51), c.rounded) << c.mode;
        EXPECT_EQ(a.point, c.rounded);
        a.roundDown = false;
        EXPECT_EQ(resolveAnchor(a, 101, 51), c.exact) << c.mode;
    }
    // A custom point is kept as it is; an unknown mode keeps it but rounds.
    AnchorPoint custom;
    custom.mode = AnchorCustom;
    custom.point = PointF(2.5f, -1.5f);
    EXPECT_EQ(resolveAnchor(custom, 101, 51), PointF(2.5f, -1.5f));
    custom.mode = 12;
    // An unknown mode keeps the point but floors it: 2.5 becomes 2 and -1.5 becomes -2.
    EXPECT_EQ(resolveAnchor(custom, 101, 51), PointF(2, -2));
}

TEST(FloorMod, Floats) {
    struct Case {
        double a, b, expected;
    };
    const Case cases[] = {
        {-30, 360, 330}, {30, -360, -330}, {30, 360, 30},  {-30, -360, -30}, {720, 360, 0},
        {-720, 360, 0},  {7.5, 2, 1.5},    {-7.5, 2, 0.5}, {5, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(floorMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
        EXPECT_FLOAT_EQ(floorMod(float(c.a), float(c.b)), float(c.expected)) << c.a << " mod " << c.b;
    }
    // A tiny negative value lies just below b; it must not come out as b.
    const float wrapped = floorMod(-1e-10f, 6.2831855f);
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, 6.2831855f);
    const double wrappedD = floorMod(-1e-20, 360.0);
    EXPECT_GE(wrappedD, 0.0);
    EXPECT_LT(wrappedD, 360.0);
}

TEST(FloorMod, Ints) {
    struct Case {
        int a, b, expected;
    };
    const Case cases[] = {
        {-1, 4, 3},      {1, -4, -3},     {-1, -4, -1},       {5, 4, 1},          {-8, 4, 0}, {0, 7, 0},
        {7, 0, 0},       {INT_MIN, -1, 0}, {INT_MIN, 3, 1},   {INT_MAX, INT_MIN, -1}, {-5, INT_MAX, INT_MAX - 5},
    };
    for (const Case& c : cases) EXPECT_EQ(floorModInt(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

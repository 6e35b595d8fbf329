// The nine easing curves against their reference values.

#include <gtest/gtest.h>

#include <algorithm>

#include "modifiers/easing.h"

using namespace Kesh;

// Each curve is reached by its type number and checked at 0, at 1 and at the quarter points; the
// expected values are exact binary fractions, so exact float equality is asserted, e.g. easeIn
// gives 0.25 at 0.5.
TEST(Easing, CurvesMatchTheirReferenceValues) {
    struct Case {
        int type;
        EaseCurve curve;
        float at25, at50, at75;
    };
    const Case cases[] = {
        {EaseLinear, easeLinear, 0.25f, 0.5f, 0.75f},
        {EaseInOut, easeInOut, 0.15625f, 0.5f, 0.84375f},
        {EaseIn, easeIn, 0.0625f, 0.25f, 0.5625f},
        {EaseOut, easeOut, 0.4375f, 0.75f, 0.9375f},
        {EaseBack, easeBack, -0.125f, 0.0f, 0.375f},
        {EaseOver, easeOver, 0.71875f, 1.125f, 1.21875f},
        {EaseBackOver, easeBackOver, 0.0859375f, 0.5625f, 1.0078125f},
        {EaseBackOut, easeBackOut, 0.015625f, 0.375f, 0.796875f},
        {EaseInOver, easeInOver, 0.2265625f, 0.6875f, 1.0546875f},
    };
    for (const Case& c : cases) {
        // The type number also indexes the name table, so a failure names the curve.
        SCOPED_TRACE(kEaseNames[c.type]);
        EXPECT_EQ(easeFromType(c.type), c.curve);
        EXPECT_EQ(c.curve(0.0f), 0.0f);
        EXPECT_EQ(c.curve(1.0f), 1.0f);
        EXPECT_EQ(c.curve(0.25f), c.at25);
        EXPECT_EQ(c.curve(0.5f), c.at50);
        EXPECT_EQ(c.curve(0.75f), c.at75);
    }
}

TEST(Easing, OvershootsAndDipsWhereExpected) {
    float lowest = 1.0f, highest = 0.0f;
    // 1001 evenly spaced samples from 0 to 1 find easeBack's lowest value and easeOver's highest,
    // and check that easeOver stays above 1 between 0.4 and 1.
    for (int i = 0; i <= 1000; ++i) {
        const float x = static_cast<float>(i) / 1000.0f;
        lowest = std::min(lowest, easeBack(x));
        highest = std::max(highest, easeOver(x));
        if (x > 0.4f && x < 1.0f) {
            EXPECT_GT(easeOver(x), 1.0f) << x;
        }
    }
    EXPECT_FLOAT_EQ(lowest, -0.125f);
    EXPECT_NEAR(highest, 1.225f, 1e-6f);
    EXPECT_NEAR(easeBackOut(0.11f), -0.053f, 1e-3f);
    EXPECT_EQ(easeLinear(2.0f), 2.0f) << "inputs are not clamped";
    EXPECT_EQ(easeIn(-1.0f), 1.0f);
}

TEST(Easing, UnknownNumbersGiveLinear) {
    // Unknown numbers such as 9, -1 and 1000, and also 0, give linear; the name table holds a null
    // at index 9.
    for (int type : {0, 9, -1, 1000}) EXPECT_EQ(easeFromType(type), easeLinear) << type;
    EXPECT_EQ(kEaseNames[9], nullptr);
}

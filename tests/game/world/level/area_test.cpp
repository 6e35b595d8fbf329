// Level areas: the setup through the class registry's factory, and the zoom
// and centre that show an area on screens of several shapes, in single
// precision, with lengths that are not above 0 counted as the default.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level_fixture.h"

using namespace Kesh;

namespace {

using AreaTest = LevelFixture::Test;

// Builds an Area through the class registry's factory from a Lua setup table. The cast yields an
// empty pointer if the factory returns some other type, which the ASSERT_TRUE below then catches.
std::shared_ptr<Area> create(const LuaVar& setup) {
    Kesh::SharedObjectFactory<Area> factory;
    return std::dynamic_pointer_cast<Area>(factory.create(setup));
}

TEST_F(AreaTest, TheFactorySetsEveryPropertyFromTheTable) {
    // offset2 mixes forms: its first array entry is read as x (12) and the named y as y (-8).
    std::shared_ptr<Area> area = create(run(
        "return { name = 'ward', x = 400, y = 300, length1 = 1000, useAsWidth1 = false, length2 = 900,"
        " useAsWidth2 = false, offset2 = { 12, y = -8 } }"));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->getName(), "ward");
    EXPECT_EQ(area->getX(), 400.0f);
    EXPECT_EQ(area->getY(), 300.0f);
    EXPECT_EQ(area->getLength1(), 1000.0f);
    EXPECT_FALSE(area->getUseAsWidth1());
    EXPECT_EQ(area->getLength2(), 900.0f);
    EXPECT_FALSE(area->getUseAsWidth2());
    EXPECT_EQ(area->getOffset2().x, 12.0f);
    EXPECT_EQ(area->getOffset2().y, -8.0f);

    // An empty table gives the defaults: both lengths 2048 and useAsWidth1 true.
    std::shared_ptr<Area> plain = create(run("return {}"));
    EXPECT_EQ(plain->getLength1(), 2048.0f);
    EXPECT_EQ(plain->getLength2(), 2048.0f);
    EXPECT_TRUE(plain->getUseAsWidth1());
}

struct TransformCase {
    const char* what;
    float unitWidth, unitHeight;
    bool byWidth;
    float length1, length2;
    bool useAsWidth1, useAsWidth2;
    float scale, centreX, centreY;
};

TEST_F(AreaTest, TheViewTransformFitsTheAreaToTheScreenShape) {
    // Places the 1366:768 aspect (1.7786) on the step from 4:3 (1.3333) to 16:9, which is 0.4444
    // wider. That gives about 1.002, just past 16:9, so the expected values are extrapolated.
    const float m1366 = (1366.0f / 768.0f - 1.3333334f) / 0.44444442f;
    // The scale runs from unitWidth / length1 at 4:3 (1366/1024) to unitWidth / length2 at 16:9
    // (1366/2048), taken m1366 of the way. In the 5:4 case the factor is (1.25 - 1.3333) / 0.4444
    // = -0.1875, so the scale is 1 + (2 - 1) * -0.1875.
    const float s1366 = (1366.0f / 2048.0f - 1366.0f / 1024.0f) * m1366 + 1366.0f / 1024.0f;
    // Heights are turned into widths by the screen's aspect. In the "heights made widths" case,
    // 288 units high at 1024 x 576 is 512 wide, so 1024 / 512 = 2. The centre moves by offset2
    // times the same factor: (100, 50) at 4:3 and (110, 70) at 16:9.
    const TransformCase cases[] = {
        {"4:3 by width", 1024, 768, true, 2048, 2048, true, true, 0.5f, 100, 50},
        {"4:3 by height: widths made heights", 1024, 768, false, 2048, 2048, true, true, 0.5f, 100, 50},
        {"4:3 by width: a height made a width", 1024, 768, true, 768, 2048, false, true, 1.0f, 100, 50},
        {"16:9 reads length2 and the full offset", 1024, 576, true, 2048, 512, true, true, 2.0f, 110, 70},
        {"1920 x 1080", 1920, 1080, true, 2048, 960, true, true, 2.0f, 110, 70},
        {"16:9 by width, heights made widths", 1024, 576, true, 300, 288, false, false, 2.0f, 110, 70},
        {"useAsWidth2 plays no part", 1024, 768, true, 2048, 2048, true, false, 0.5f, 100, 50},
        {"1366 x 768 extrapolates", 1366, 768, true, 1024, 2048, true, true, s1366, 100 + 10 * m1366, 50 + 20 * m1366},
        {"5:4 extrapolates backwards", 1280, 1024, true, 1280, 640, true, true, 1.0f + 1.0f * -0.1875f, 100 - 1.875f,
         50 - 3.75f},
        {"a length of 0 counts as 2048", 1024, 768, true, 0, 2048, true, true, 0.5f, 100, 50},
        {"a negative length counts as 2048", 1024, 576, true, 2048, -512, true, true, 0.5f, 110, 70},
        {"NaN counts as 2048", 1024, 768, true, std::numeric_limits<float>::quiet_NaN(), 2048, true, true, 0.5f, 100, 50},
    };
    // Each case starts from a fresh Area at (100, 50) with offset2 (10, 20), so only the case's
    // lengths, flags and screen units differ.
    for (const TransformCase& c : cases) {
        Area area;
        area.setX(100);
        area.setY(50);
        area.setOffset2(PointF(10, 20));
        area.setLength1(c.length1);
        area.setLength2(c.length2);
        area.setUseAsWidth1(c.useAsWidth1);
        area.setUseAsWidth2(c.useAsWidth2);
        app.stubWindow().setUnits(c.unitWidth, c.unitHeight, c.byWidth);
        PointF centre;
        float scale = 0;
        area.getViewTransform(centre, scale);
        EXPECT_FLOAT_EQ(scale, c.scale) << c.what;
        // Lengths of 0, below 0 or NaN must still give a finite scale above 0.
        EXPECT_TRUE(std::isfinite(scale) && scale > 0) << c.what;
        EXPECT_FLOAT_EQ(centre.x, c.centreX) << c.what;
        EXPECT_FLOAT_EQ(centre.y, c.centreY) << c.what;
    }
}

}  // namespace

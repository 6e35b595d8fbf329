// Path smoothing: straight runs reduced, shallow staircases slanted,
// corners rounded into arcs; the settings from the walker's table, then
// "pathSettings", then the defaults, each only of its own type; settings
// that would make endless or broken arcs passed over or capped.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "characters_fixture.h"
#include "game/world/characters/path.h"

using namespace Kesh;

namespace {

class PathTest : public CharactersFixture::Test {
protected:
    // The walker's table made from Lua code (nil for "nil").
    LuaVar walker(const std::string& table) { return run("return " + table); }
    static std::string text(const Path& path) {
        std::string out;
        for (const PointF& p : path) {
            char point[64];
            std::snprintf(point, sizeof point, "%s(%g, %g)", out.empty() ? "" : " ", p.x, p.y);
            out += point;
        }
        return out;
    }

    const Path corner{{0, 0}, {0, 50}, {0, 100}, {40, 100}};
    const Path step{{0, 0}, {100, 0}, {100, 8}, {200, 8}};
};

TEST_F(PathTest, ARunIsReducedAndItsCornerBecomesAnArc) {
    Path path = corner;
    path.smooth(walker("nil"));
    ASSERT_EQ(path.size(), 7) << text(path);
    EXPECT_EQ(path.front(), PointF(0, 0));
    EXPECT_EQ(path.back(), PointF(40, 100));
    // Half the shorter leg as radius, about the centre (20, 80), from the
    // tangent point (0, 80) to (20, 100) in eighths of a circle.
    for (int i = 1; i <= 5; ++i) {
        const double angle = 3.14159265358979 * (1 - (i - 1) / 8.0);
        EXPECT_NEAR(path[i].x, 20 + 20 * std::cos(angle), 1e-4) << i;
        EXPECT_NEAR(path[i].y, 80 + 20 * std::sin(angle), 1e-4) << i;
    }

    for (const Path& unchanged : {Path{{0, 0}, {40, 100}}, Path{{0, 0}, {10, 10}, {20, 20}}}) {
        Path p = unchanged;
        p.smooth(walker("nil"));
        EXPECT_EQ(text(p), text(unchanged)) << "two points, or a corner between parallel legs";
    }
}

TEST_F(PathTest, SettingsComeFromTheWalkerThenTheGlobalTableEachOfItsOwnType) {
    run("pathSettings = { maxSlope = 0.01 }");
    struct Case {
        const char* walker;
        const char* expected;
    } cases[] = {
        // The global slope is too low for the step: its corners are rounded.
        {"nil", nullptr},
        {"{ maxSlope = '1' }", nullptr},
        {"{ maxSlope = true }", nullptr},
        // The walker's own number wins: one slanted line.
        {"{ maxSlope = 1 }", "(0, 0) (200, 8)"},
        {"{ maxSlope = 1, maxAxisDelta = 7 }", nullptr},
        {"{ maxSlope = 1, doSlanting = false }", nullptr},
        {"{ maxSlope = 1, doSlanting = 0 }", "(0, 0) (200, 8)"},
        // Without rounding the corners stay; a radius of 0 keeps each corner
        // one point.
        {"{ doRounding = false }", "(0, 0) (100, 0) (100, 8) (200, 8)"},
        {"{ roundingRadius = 0 }", "(0, 0) (100, 0) (100, 8) (200, 8)"},
    };
    for (const Case& c : cases) {
        Path path = step;
        path.smooth(walker(c.walker));
        if (c.expected)
            EXPECT_EQ(text(path), c.expected) << c.walker;
        else
            EXPECT_GT(path.size(), 4) << c.walker << ": " << text(path);
    }
    run("pathSettings = { doSlanting = false }");
    Path path = step;
    path.smooth(walker("{ maxSlope = 1 }"));
    EXPECT_GT(path.size(), 4) << "slanting off for everyone";
}

TEST_F(PathTest, SettingsThatWouldBreakTheArcsArePassedOverOrCapped) {
    struct Case {
        const char* settings;
        int points;
    } cases[] = {
        {"{ anglePerArcPoint = 0 }", 7},
        {"{ anglePerArcPoint = 0/0 }", 7},
        {"{ anglePerArcPoint = -1 }", 7},
        {"{ anglePerArcPoint = 1/0 }", 7},
        {"{ anglePerArcPoint = 1e-30 }", 2 + Path::kMaxArcPoints},
        {"{ roundingRadius = 0/0 }", 7},
        {"{ roundingRadius = -5 }", 7},
        {"{ roundingRadius = 1/0 }", 7},
        {"{ roundingRadius = 1e30, anglePerArcPoint = 2 }", 4},
    };
    for (const Case& c : cases) {
        run(std::string("pathSettings = ") + c.settings);
        Path path = corner;
        path.smooth(walker("nil"));
        EXPECT_EQ(path.size(), c.points) << c.settings;
        for (const PointF& p : path) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.settings;
    }
}

}  // namespace

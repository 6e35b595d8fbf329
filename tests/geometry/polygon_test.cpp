// Polygons: storage, path length, Hermite smoothing; approachTarget.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/approach.h"
#include "geometry/polygon.h"

using namespace Kesh;

namespace {

PolygonF makePolygon(std::initializer_list<PolygonPoint> points, bool closed = true) {
    PolygonF p;
    for (const PolygonPoint& pt : points) p.append(pt);
    p.closed = closed;
    return p;
}

}  // namespace

TEST(Polygon, StorageInsertReverseAndCopy) {
    PolygonF p;
    EXPECT_EQ(p.capacity(), 8);
    EXPECT_TRUE(p.closed);
    EXPECT_TRUE(p.active);
    for (bool m : p.marks) EXPECT_FALSE(m);

    for (int i = 0; i < 9; ++i) p.append(float(i), 0);
    EXPECT_EQ(p.capacity(), 16);  // growth: at least 16, then doubling
    for (int i = 0; i < 8; ++i) p.append(float(9 + i), 0);
    EXPECT_EQ(p.capacity(), 32);

    // Insert into the middle, with the points taken from the polygon itself.
    const int after = p.insert(1, p.data() + 15, 2);
    EXPECT_EQ(after, 3);
    ASSERT_EQ(p.size(), 19);
    EXPECT_EQ(p[1].x, 15);
    EXPECT_EQ(p[2].x, 16);
    EXPECT_EQ(p[3].x, 1);
    EXPECT_EQ(p.insert(100, p.data(), 1), 20);  // past the end: appended
    EXPECT_EQ(p[19].x, 0);

    p.reverse();
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[1].x, 16);
    EXPECT_FALSE(p.marks[PolygonF::MarkPoints]);
    EXPECT_TRUE(p.marks[PolygonF::MarkOrder]);
    EXPECT_TRUE(p.marks[PolygonF::MarkShape]);

    p.closed = false;
    p.active = false;
    p.bounds[2] = 7;
    PolygonF copy(p);
    EXPECT_EQ(copy.size(), 20);
    EXPECT_EQ(copy.capacity(), 20);
    EXPECT_FALSE(copy.closed);
    EXPECT_FALSE(copy.active);
    EXPECT_EQ(copy.bounds[2], 7);
    EXPECT_TRUE(copy.marks[PolygonF::MarkOrder]);
    PolygonF assigned;
    assigned = p;
    EXPECT_EQ(assigned.capacity(), 20);
    EXPECT_EQ(assigned[1], p[1]);
}

TEST(Polygon, PathLength) {
    struct Case {
        PolygonF polygon;
        float open, closed;
    };
    Case cases[] = {
        {makePolygon({{0, 0}, {3, 0}, {3, 4}}), 7, 12},
        {makePolygon({{5, 5}}), 0, 0},
        {PolygonF(), 0, 0},
        {makePolygon({{0, 0}, {0, -2}}), 2, 4},
    };
    for (Case& c : cases) {
        c.polygon.closed = false;
        EXPECT_FLOAT_EQ(c.polygon.getPathLength(), c.open);
        c.polygon.closed = true;
        EXPECT_FLOAT_EQ(c.polygon.getPathLength(), c.closed);
    }
}

TEST(Polygon, SmoothWithOneSegmentKeepsTheSourcePoints) {
    const PolygonF source =
        makePolygon({{0, 0, 0.5f, 0.5f}, {10, 0, 1, 0}, {10, 10, 1, 1}, {0, 10, 0, 1}}, false);
    struct Case {
        int first, last;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2, 3}},
        {1, 2, {1, 2}},
        {-5, 99, {0, 1, 2, 3}},   // clamped to the points
        {2, 1, {2, 3, 0, 1}},     // past the end and round
        {1, 1, {1, 2, 3, 0, 1}},  // every edge of the ring once
        {0, -1, {0, 1, 2, 3}},    // a negative last counts from the end
    };
    for (const Case& c : cases) {
        PolygonF out;
        PolygonF::smooth(source, out, c.first, c.last, 1, false);
        ASSERT_EQ(out.size(), int(c.indices.size())) << c.first << ".." << c.last;
        for (size_t k = 0; k < c.indices.size(); ++k) EXPECT_EQ(out[int(k)], source[c.indices[k]]);
        EXPECT_FALSE(out.closed);  // the source's flag
        for (bool m : out.marks) EXPECT_TRUE(m);
    }
}

TEST(Polygon, SmoothHermiteCurve) {
    // A square: each edge gets segments - 1 points between its ends, and the
    // source points stay where they are.
    const PolygonF square = makePolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    PolygonF out;
    PolygonF::smooth(square, out, 0, 3, 10, false);
    ASSERT_EQ(out.size(), 1 + 3 * 10);
    EXPECT_EQ(out[10], square[1]);
    EXPECT_EQ(out[20], square[2]);
    // The edge (0,0)-(10,0) with tangents (10,0)-(0,10) = (10,-10) and
    // (10,10)-(0,0) = (10,10): H(0.5) = (5, -2.5) (full tangents, no
    // halving), below the edge on the side away from the square.
    EXPECT_FLOAT_EQ(out[5].x, 5.0f);
    EXPECT_FLOAT_EQ(out[5].y, -2.5f);
    EXPECT_EQ(out[5].u, 0);

    // Sharp ends on a straight edge: points on the line, denser near both
    // ends (zero end tangents give 3t^2 - 2t^3).
    const PolygonF line = makePolygon({{0, 0}, {10, 0}}, false);
    PolygonF::smooth(line, out, 0, 1, 10, true);
    ASSERT_EQ(out.size(), 11);
    for (int k = 0; k < out.size(); ++k) EXPECT_FLOAT_EQ(out[k].y, 0);
    const float t = 0.1f;
    EXPECT_NEAR(out[1].x, 10 * (3 * t * t - 2 * t * t * t), 1e-5);
    EXPECT_LT(out[1].x - out[0].x, out[6].x - out[5].x);
    EXPECT_LT(out[10].x - out[9].x, out[6].x - out[5].x);

    // The source may be the output.
    PolygonF self = square;
    PolygonF::smooth(self, self, 0, 3, 2, false);
    EXPECT_EQ(self.size(), 7);

    // Bad input: an empty curve, never a crash.
    PolygonF::smooth(PolygonF(), out, 0, 0, 10, false);
    EXPECT_TRUE(out.empty());
    PolygonF::smooth(square, out, 4, 5, 10, false);
    EXPECT_TRUE(out.empty());
    PolygonF::smooth(square, out, 0, 1, 0, false);  // segments 0 counts as 1
    EXPECT_EQ(out.size(), 2);
}

TEST(ApproachTarget, AcceleratesBrakesAndStops) {
    struct Case {
        const char* what;
        float position, velocity, target;
        int dt;
        float wantPosition, wantVelocity;
    };
    // maxSpeed 500, acceleration 1000, deceleration 1000 throughout.
    const Case cases[] = {
        {"accelerate", 0, 0, 100, 100, 10, 100},
        {"accelerate downwards", 0, 0, -100, 100, -10, -100},
        {"capped at maxSpeed", 0, 450, 1000, 100, 50, 500},
        {"brake", 0, 400, 50, 100, 30, 300},  // 400^2 / 2000 = 80 > 50
        {"brake negative velocity", 0, -400, -50, 100, -30, -300},
        {"braking stops at zero", 0, 50, 1, 100, 0, 0},
        {"overshoot stops on the target", 0, 300, 15, 100, 15, 0},
        {"overshoot downwards", 0, -300, -15, 100, -15, 0},
        {"at the target", 5, 0, 5, 100, 5, 0},
    };
    for (const Case& c : cases) {
        float position = c.position, velocity = c.velocity;
        approachTarget(c.dt, position, velocity, c.target, 500, 1000, 1000);
        EXPECT_FLOAT_EQ(position, c.wantPosition) << c.what;
        EXPECT_FLOAT_EQ(velocity, c.wantVelocity) << c.what;
    }

    // Run to the target: it arrives, exactly, and stays.
    float position = 0, velocity = 0;
    for (int frame = 0; frame < 200; ++frame) approachTarget(16, position, velocity, 300, 500, 1000, 1000);
    EXPECT_EQ(position, 300);
    EXPECT_EQ(velocity, 0);
}

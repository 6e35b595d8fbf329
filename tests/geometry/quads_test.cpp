// Quads, their cached facts and hit test, and clipping against clip shapes.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/clip_shape.h"
#include "geometry/quad.h"

using namespace Kesh;

namespace {

// Shoelace sum in double over the vertices in order, wrapping from the last to the first. The
// absolute value makes the winding irrelevant: the square (0,0) (10,0) (10,10) (0,10) sums to 200,
// so its area is 100.
double polygonArea(const Polygon_t& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const QuadVertex& s = p[i];
        const QuadVertex& t = p[(i + 1) % p.size()];
        a += double(s.x) * t.y - double(t.x) * s.y;
    }
    return std::fabs(a) / 2;
}

// Treats a fan's points as one outline with zero texture coordinates and measures it with
// polygonArea.
double fanArea(const std::vector<PointF>& f) {
    Polygon_t p;
    for (const PointF& q : f) p.push_back({q.x, q.y, 0, 0});
    return polygonArea(p);
}

}  // namespace

TEST(Quad, FromRectangleAndCachedFacts) {
    Quad q(RectangleF(0, 0, 10, 10));
    // The hit test counts the left and top edges as inside and x = 10 as outside.
    EXPECT_TRUE(q.containsPoint({0, 0}));
    EXPECT_TRUE(q.containsPoint({9.99f, 9.99f}));
    EXPECT_FALSE(q.containsPoint({10, 5}));
    EXPECT_TRUE(q.isAlignedTextureRect());

    // A negative width gives the same corners as the normalised rectangle. The stored bounds keep
    // the -10 until boundsDirty makes getBounds recompute (0, 0, 10, 10).
    Quad n(RectangleF(10, 0, -10, 10));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n.vertex(i), q.vertex(i)) << i;
    EXPECT_EQ(n.bounds.width, -10) << "the bounds keep the rectangle as given";
    n.boundsDirty = true;
    EXPECT_EQ(n.getBounds(), RectangleF(0, 0, 10, 10));

    Quad empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isRect());
    EXPECT_TRUE(empty.isConvex());
}

TEST(Quad, MirroringKeepsTheWindingConvex) {
    Quad q(RectangleF(0, 0, 10, 4));
    // Mirroring in x marks the bounds dirty and swaps q1 and q3, so q1 goes from (10, 0) to (0,
    // 4).
    q.scale(-1, 1);
    EXPECT_TRUE(q.boundsDirty);
    EXPECT_TRUE(q.isConvex());
    // q1 and q3 were swapped to keep the clockwise winding.
    EXPECT_EQ(q.q1.x, 0);
    EXPECT_EQ(q.q1.y, 4);
    EXPECT_EQ(q.getBounds(), RectangleF(-10, 0, 10, 4));
    EXPECT_TRUE(q.containsPoint({-5, 2}));

    Quad s(RectangleF(1, 2, 3, 4));
    s.scale(2, 3);
    EXPECT_FALSE(s.boundsDirty) << "positive scales scale the bounds in place";
    // (1, 2, 3, 4) with x scaled by 2 and y by 3 becomes (2, 6, 6, 12).
    EXPECT_EQ(s.bounds, RectangleF(2, 6, 6, 12));

    // A diagonal matrix with -1 in the middle, flipping y, which transform must also keep convex.
    Matrix3x3 flip(1, -1, 1);
    Quad t(RectangleF(0, 0, 10, 10));
    t.transform(flip);
    EXPECT_TRUE(t.isConvex());
    EXPECT_TRUE(t.containsPoint({5, -5}));
}

TEST(Quad, HitTestOfATransformedQuad) {
    Quad q(RectangleF(-5, -5, 10, 10));
    Matrix3x3 m;
    // The square turned by 45 degrees is a diamond with corners about 7.07 out on the axes. (6.5,
    // 0) lies inside it, while (4.5, 4.5) has |x| + |y| = 9, which is outside.
    m.makeTransform(0, 0, PointF(0, 0), float(M_PI / 4), 1, 1, 0, 0);
    q.transform(m);
    EXPECT_TRUE(q.containsPoint({0, 0}));
    EXPECT_TRUE(q.containsPoint({6.5f, 0}));    // inside the diamond, outside the square
    EXPECT_FALSE(q.containsPoint({4.5f, 4.5f}));  // inside the square, outside the diamond
}

TEST(Quad, TextureMappingAndOutline) {
    Quad q(RectangleF(0, 0, 4, 4));
    // With these flags, u runs from 0.75 at q0 down to 0.5 at q1, while v spans 0 to 0.5.
    q.mapTexture(RectangleF(0.5f, 0, 0.25f, 0.5f), true, false);
    EXPECT_FLOAT_EQ(q.q0.u, 0.75f);
    EXPECT_FLOAT_EQ(q.q1.u, 0.5f);
    EXPECT_FLOAT_EQ(q.q2.v, 0.5f);

    // The outline's first corner (q1) moves against the leading edge that
    // starts at it (the right edge, running down) by one pixel.
    Quad o(RectangleF(0, 0, 4, 4));
    // q1 moves from (4, 0) to (3, 0), and all three cached facts are marked dirty.
    o.adjustOutline();
    EXPECT_EQ(o.q1.pos(), PointF(3, 0));
    EXPECT_TRUE(o.boundsDirty && o.rectDirty && o.convexDirty);
}

TEST(SideOfEdge, Cases) {
    // Against the edge (0,0)-(10,0): 0 for one side, 1 on the line, 2 for the other side. A
    // zero-length edge gives 3 for a point on it and 4 for any other point.
    EXPECT_EQ(sideOfEdge({5, 5}, {0, 0}, {10, 0}), 0);
    EXPECT_EQ(sideOfEdge({5, 0}, {0, 0}, {10, 0}), 1);
    EXPECT_EQ(sideOfEdge({5, -5}, {0, 0}, {10, 0}), 2);
    EXPECT_EQ(sideOfEdge({1, 1}, {1, 1}, {1, 1}), 3);
    EXPECT_EQ(sideOfEdge({2, 1}, {1, 1}, {1, 1}), 4);
}

TEST(ClipShape, SetRectAndTransform) {
    Fans_t a;
    // The fan corners are normalised, but the rectangle keeps its sign, so scaling by 2 gives (20,
    // 0, -20, 10).
    a.setRect(RectangleF(10, 0, -10, 5));
    ASSERT_EQ(a.fans.size(), 1u);
    EXPECT_EQ(a.fans[0], (std::vector<PointF>{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
    a.transform(Matrix3x3(2, 2, 1));
    ASSERT_TRUE(a.hasRect());
    EXPECT_EQ(*a.rect, RectangleF(20, 0, -20, 10));
    Matrix3x3 r;
    r.makeTransform(0, 0, PointF(0, 0), 0.3f, 1, 1, 0, 0);
    a.transform(r);
    EXPECT_FALSE(a.hasRect()) << "a rotated shape is no rectangle any more";
    EXPECT_EQ(a.fans[0].size(), 4u);
}

TEST(Clip, ClassificationAgainstARectangle) {
    Fans_t clip;
    clip.setRect(RectangleF(0, 0, 100, 100));
    struct Case {
        RectangleF quad;
        int expected;
    } cases[] = {
        {{10, 10, 20, 20}, ClipInside},
        {{0, 0, 100, 100}, ClipInside},
        {{90, 10, 20, 20}, ClipPartly},
        {{100, 10, 20, 20}, ClipOutside},
        {{-20, -20, 20, 20}, ClipOutside},
    };
    for (const Case& c : cases) {
        Quad q(c.quad);
        EXPECT_EQ(classifyQuad(q, clip), c.expected) << c.quad.x << "," << c.quad.y;
    }
    // A rotated quad is clipped through the fans unless wholly inside.
    Quad r(RectangleF(90, 10, 20, 20));
    Matrix3x3 m;
    m.makeTransform(0, 0, PointF(100, 20), 0.5f, 1, 1, 0, 0);
    r.transform(m);
    EXPECT_EQ(classifyQuad(r, clip), ClipPartly);
    Fans_t none;
    // A shape with no fans classifies every quad as outside.
    EXPECT_EQ(classifyQuad(r, none), ClipOutside);
}

TEST(Clip, HalfInsideTexturedSquareIsClippedToOneQuad) {
    Fans_t clip;
    clip.setRect(RectangleF(0, 0, 10, 20));
    Quad q(RectangleF(5, 0, 10, 10));
    ClipResult res;
    // Only x <= 10 survives. The cut is one quad, with u interpolated to 5 / 10 = 0.5 at the new
    // right edge and v unchanged.
    clipQuad(res, q, clip, ClipInterpolateUV);
    ASSERT_TRUE(res.quad);
    EXPECT_TRUE(res.polygons.empty());
    EXPECT_EQ(res.quad->q0, (QuadVertex{5, 0, 0, 0}));
    EXPECT_EQ(res.quad->q1, (QuadVertex{10, 0, 0.5f, 0}));
    EXPECT_EQ(res.quad->q2, (QuadVertex{10, 10, 0.5f, 1}));
    EXPECT_EQ(res.quad->q3, (QuadVertex{5, 10, 0, 1}));

    Quad outside(RectangleF(50, 0, 10, 10));
    // Reusing res shows that clipQuad clears its earlier quad and polygons.
    clipQuad(res, outside, clip, ClipInterpolateUV);
    EXPECT_FALSE(res.quad);
    EXPECT_TRUE(res.polygons.empty());
}

TEST(Clip, RotatedSquareAcrossARectangleGivesPolygonsWithMappedTexture) {
    // A square of side 10 turned by 45 degrees about its centre (0, 0),
    // clipped to x >= 0: half its area remains.
    Quad q(RectangleF(-5, -5, 10, 10));
    Matrix3x3 m;
    m.makeTransform(0, 0, PointF(0, 0), float(M_PI / 4), 1, 1, 0, 0);
    q.transform(m);
    Fans_t clip;
    // The diamond's area is 10 * 10 = 100, and the rectangle keeps the x >= 0 half, 50. Undoing
    // the rotation maps each vertex into [-5, 5], so u = (x + 5) / 10.
    clip.setRect(RectangleF(0, -100, 100, 200));
    ClipResult res;
    clipQuad(res, q, clip, ClipInterpolateUV);
    ASSERT_FALSE(res.quad);
    ASSERT_FALSE(res.polygons.empty());
    double area = 0;
    for (const Polygon_t& p : res.polygons) {
        area += polygonArea(p);
        for (const QuadVertex& v : p) {
            EXPECT_GE(v.x, -1e-4f);
            // The texture maps linearly: undo the rotation to find u, v.
            Matrix3x3 inv;
            inv.makeInverseTransform(0, 0, PointF(0, 0), float(M_PI / 4), 1, 1, 0, 0);
            const PointF o = inv.map(v.x, v.y);
            EXPECT_NEAR(v.u, (o.x + 5) / 10, 1e-4) << v.x << "," << v.y;
            EXPECT_NEAR(v.v, (o.y + 5) / 10, 1e-4) << v.x << "," << v.y;
        }
    }
    EXPECT_NEAR(area, 50.0, 1e-3);

    // Wholly inside a larger fan shape: each triangle gives its own three
    // vertices unchanged.
    Fans_t big;
    // This triangle contains the whole diamond, so the quad is split along q0-q2 and both
    // triangles come back unclipped.
    big.fans.push_back({{-100, -100}, {100, -100}, {0, 100}});
    clipQuad(res, q, big, ClipInterpolateUV);
    ASSERT_EQ(res.polygons.size(), 2u);
    EXPECT_EQ(res.polygons[0], (Polygon_t{q.q0, q.q1, q.q2}));
    EXPECT_EQ(res.polygons[1], (Polygon_t{q.q0, q.q2, q.q3}));
}

TEST(Clip, SmallClipTriangleInsideAQuadTakesItsPointsWithInterpolatedTexture) {
    Quad q(RectangleF(0, 0, 10, 10));
    // The clip triangle has legs of 2, so its area is 2. The quad is 10 wide with texture 0..1, so
    // u = x / 10 at every new vertex.
    q.markDirty();  // no rectangle fast path: the fan walk
    Fans_t clip;
    clip.fans.push_back({{2, 2}, {4, 2}, {2, 4}});
    ClipResult res;
    clipQuad(res, q, clip, ClipInterpolateUV);
    double area = 0;
    for (const Polygon_t& p : res.polygons) {
        area += polygonArea(p);
        for (const QuadVertex& v : p) {
            EXPECT_NEAR(v.u, v.x / 10, 1e-6);
            EXPECT_NEAR(v.v, v.y / 10, 1e-6);
        }
    }
    EXPECT_NEAR(area, 2.0, 1e-4);
}

TEST(Clip, IntersectingShapes) {
    Fans_t a, b;
    a.setRect(RectangleF(0, 0, 10, 10));
    b.setRect(RectangleF(5, 5, 10, 10));
    // Two rectangles intersect to a rectangle: the overlap of 0..10 and 5..15 is 5..10 on each
    // axis.
    auto r = intersectClipShapes(a, b);
    ASSERT_TRUE(r->hasRect());
    EXPECT_EQ(*r->rect, RectangleF(5, 5, 5, 5));

    // Without rectangles: the fans' common part.
    a.rect.reset();
    b.rect.reset();
    // The fans' common part is the same 5 x 5 square, area 25.
    r = intersectClipShapes(a, b);
    EXPECT_FALSE(r->hasRect());
    double area = 0;
    for (const auto& f : r->fans) area += fanArea(f);
    EXPECT_NEAR(area, 25.0, 1e-3);

    Fans_t far;
    far.fans.push_back({{50, 50}, {60, 50}, {60, 60}});
    r = intersectClipShapes(a, far);
    EXPECT_TRUE(r->fans.empty()) << "disjoint fans leave a shape without fans";

    Fans_t one;
    r = intersectClipShapes(a, one);
    EXPECT_TRUE(r->fans.empty());
}

/*
 * Holds clip shapes as an optional rectangle plus triangle fans, and clips quads against them.
 * While a shape keeps its rectangle, quads whose bounds fit inside stay whole and aligned texture
 * rectangles are cut to one smaller quad. Every other case splits the quad into two triangles and
 * clips each against every fan triangle, one edge at a time, in intersectTriangles.
 * intersectClipShapes uses the same triangle intersection on pairs of fan triangles.
 * Fans_t::transform keeps the rectangle only for axis-keeping matrices, so after a rotation every
 * call takes the triangle path.
 */
#include "geometry/clip_shape.h"

#include <algorithm>
#include <cmath>

namespace Kesh {

void Fans_t::setRect(const RectangleF& r) {
    rect = r;
    const float l = r.left(), rt = r.right(), t = r.top(), b = r.bottom();
    // One four-point fan covers the rectangle as the triangles (l,t),(r,t),(r,b) and
    // (l,t),(r,b),(l,b).
    fans.assign(1, {PointF(l, t), PointF(rt, t), PointF(rt, b), PointF(l, b)});
}

void Fans_t::transform(const Matrix3x3& m) {
    for (auto& fan : fans)
        for (PointF& p : fan) p = m.map(p);
    if (!rect) return;
    // Without rotation or shear the rectangle maps by scale and offset alone: x' = x·m0 + m2 and
    // width' = width·m0, likewise for y with m4 and m5.
    if (m.m[1] == 0 && m.m[3] == 0) {
        RectangleF& r = *rect;
        r.x = r.x * m.m[0] + m.m[2];
        r.width *= m.m[0];
        r.y = r.y * m.m[4] + m.m[5];
        r.height *= m.m[4];
    } else {
        // Under rotation or shear only the fans describe the shape from here on.
        rect.reset();
    }
}

namespace {

bool boundsOverlap(const RectangleF& r, const RectangleF& b) {
    // The comparisons are strict, so touching edges do not overlap: with r at x 0, width 10 and b
    // at x 10, 10 > 10 fails.
    return (b.x - r.x) + b.width > 0 && (b.y - r.y) + b.height > 0 && r.width > b.x - r.x && r.height > b.y - r.y;
}

// Twice the signed area by the shoelace sum; callers use only its sign and a near-zero test.
double signedArea(const PointF* p, size_t n) {
    double a = 0;
    for (size_t i = 0; i < n; ++i) {
        const PointF& s = p[i];
        const PointF& t = p[(i + 1) % n];
        a += double(s.x) * t.y - double(t.x) * s.y;
    }
    return a;
}

// Texture coordinates of a point by its barycentric place in triangle a.
void interpolate(const QuadVertex a[3], QuadVertex& p) {
    // Solves p = a0 + l1·(a1 − a0) + l2·(a2 − a0) by Cramer's rule; d is twice the triangle's
    // signed area.
    const double x0 = a[0].x, y0 = a[0].y;
    const double d = (double(a[1].x) - x0) * (double(a[2].y) - y0) - (double(a[2].x) - x0) * (double(a[1].y) - y0);
    // A degenerate triangle gives no barycentric frame, so the point takes the first corner's
    // texture values.
    if (std::fabs(d) <= 1e-10) {
        p.u = a[0].u;
        p.v = a[0].v;
        return;
    }
    const double l1 = ((double(p.x) - x0) * (double(a[2].y) - y0) - (double(a[2].x) - x0) * (double(p.y) - y0)) / d;
    const double l2 = ((double(a[1].x) - x0) * (double(p.y) - y0) - (double(p.x) - x0) * (double(a[1].y) - y0)) / d;
    // Example: corners (0,0), (1,0), (0,1) with u 0, 1, 0 and point (0.25, 0.5) give l1 = 0.25, l2
    // = 0.5, l0 = 0.25, so u = 0.25.
    const double l0 = 1 - l1 - l2;
    p.u = float(l0 * a[0].u + l1 * a[1].u + l2 * a[2].u);
    p.v = float(l0 * a[0].v + l1 * a[1].v + l2 * a[2].v);
}

// Appends a point unless it repeats the first or the last one.
void appendPoint(std::vector<QuadVertex>& poly, const QuadVertex& p) {
    // Points within 0.001 on both axes count as equal.
    auto same = [&p](const QuadVertex& q) { return std::fabs(p.x - q.x) <= 0.001f && std::fabs(p.y - q.y) <= 0.001f; };
    // Checking the front closes the ring: a point that repeats the first one is not appended
    // again.
    if (!poly.empty() && same(poly.front())) return;
    if (poly.size() > 1 && same(poly.back())) return;
    poly.push_back(p);
}

// The intersection of two triangles, in boundary order: the triangle a
// clipped by each edge of the convex triangle c in turn. Points that lie
// inside both keep their own values; new points get the values of their
// place in a.
void intersectTriangles(const QuadVertex a[3], const PointF c[3], bool interpolateUV, bool cutAtSix,
                        std::vector<QuadVertex>& out) {
    out.clear();
    PointF ca[3] = {a[0].pos(), a[1].pos(), a[2].pos()};
    PointF cc[3] = {c[0], c[1], c[2]};
    // The two containment shortcuts skip clipping: the first returns a's own corners, the second
    // c's corners with values taken from a.
    if (triangleContains(cc, ca)) {
        for (int i = 0; i < 3; ++i) appendPoint(out, a[i]);
        if (out.size() < 3) out.clear();
        return;
    }
    if (triangleContains(ca, cc)) {
        for (int i = 0; i < 3; ++i) {
            // u and v start at 0 and stay 0 when interpolateUV is off.
            QuadVertex p{c[i].x, c[i].y, 0, 0};
            if (interpolateUV) interpolate(a, p);
            appendPoint(out, p);
        }
        if (out.size() < 3) out.clear();
        return;
    }
    // A near-zero area on either side leaves out empty.
    if (std::fabs(signedArea(cc, 3)) <= 1e-10 || std::fabs(signedArea(ca, 3)) <= 1e-10) return;
    // Both triangles wound with positive area for the half-plane tests.
    if (signedArea(cc, 3) < 0) std::swap(cc[1], cc[2]);
    std::vector<QuadVertex> poly(a, a + 3);
    if (signedArea(ca, 3) < 0) std::swap(poly[1], poly[2]);
    std::vector<QuadVertex> next;
    // Each pass keeps the part of poly on the inner side of one edge of c; the loop stops early
    // once nothing is left.
    for (int e = 0; e < 3 && !poly.empty(); ++e) {
        const PointF& p0 = cc[e];
        const PointF& p1 = cc[(e + 1) % 3];
        const double ex = double(p1.x) - p0.x, ey = double(p1.y) - p0.y;
        auto side = [&](const QuadVertex& q) { return ex * (double(q.y) - p0.y) - ey * (double(q.x) - p0.x); };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const QuadVertex& s = poly[i];
            const QuadVertex& t = poly[(i + 1) % poly.size()];
            const double ds = side(s), dt = side(t);
            // Points on the edge, or within 1e-10 of it, count as inside.
            const bool sIn = ds >= -1e-10, tIn = dt >= -1e-10;
            if (sIn) next.push_back(s);
            if (sIn != tIn) {
                // h is where the edge's line crosses segment s–t: with ds = 2 and dt = −6, h =
                // 0.25, a quarter of the way from s.
                const double h = ds / (ds - dt);
                QuadVertex x;
                x.x = float(s.x + (double(t.x) - s.x) * h);
                x.y = float(s.y + (double(t.y) - s.y) * h);
                next.push_back(x);
            }
        }
        poly.swap(next);
    }
    if (poly.size() < 3) return;
    // Own values for a's corners, a's affine texture mapping for the rest.
    for (QuadVertex& p : poly) {
        bool corner = false;
        for (int i = 0; i < 3 && !corner; ++i)
            if (p.x == a[i].x && p.y == a[i].y) {
                p = a[i];
                corner = true;
            }
        if (!corner && interpolateUV) interpolate(a, p);
    }
    for (const QuadVertex& p : poly) {
        appendPoint(out, p);
        // A result of more than six points is cut back to its first three, one triangle.
        if (cutAtSix && out.size() > 6) {
            out.resize(3);
            break;
        }
    }
    if (out.size() < 3) out.clear();
}

}  // namespace

int classifyQuad(Quad& quad, const Fans_t& shape) {
    if (shape.rect) {
        const RectangleF& r = *shape.rect;
        const RectangleF b = quad.getBounds();
        // A rectangle that holds the quad's bounds decides inside at once.
        if (boundsInside(r, b)) return ClipInside;
        if (quad.isAlignedTextureRect()) {
            // For an aligned texture rectangle the bounds test alone decides; an empty rectangle
            // or negative bounds count as outside.
            if (r.width <= 0 || r.height <= 0 || b.width < 0 || b.height < 0) return ClipOutside;
            return boundsOverlap(r, b) ? ClipPartly : ClipOutside;
        }
    }
    // No cheaper test is left: any non-empty quad against any fans counts as partly inside, though
    // clipQuad may still find no polygons.
    return quad.isEmpty() || shape.fans.empty() ? ClipOutside : ClipPartly;
}

void clipQuad(ClipResult& result, Quad& quad, const Fans_t& shape, int mask) {
    result.clear();
    if (shape.rect) {
        const RectangleF& r = *shape.rect;
        const RectangleF b = quad.getBounds();
        if (boundsInside(r, b)) {
            // A quad held whole is copied unchanged into result.quad.
            result.quad = std::make_unique<Quad>(quad);
            return;
        }
        if (quad.isAlignedTextureRect()) {
            if (!boundsOverlap(r, b)) return;
            auto q = std::make_unique<Quad>(quad);
            // The kept part is the overlap of bounds and rectangle: bounds x 5..15 against 0..10
            // give left 5, right 10.
            const float left = std::max(b.x, r.left()), right = std::min(b.x + b.width, r.right());
            const float top = std::max(b.y, r.top()), bottom = std::min(b.y + b.height, r.bottom());
            const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
            for (int i = 0; i < 4; ++i) {
                QuadVertex& v = q->vertex(i);
                v.x = xs[i];
                v.y = ys[i];
                // Any non-zero mask recomputes both u and v linearly across the bounds: with
                // bounds x 5..15, u 0..1 and edge 10, s = 0.5 and u = 0.5. With mask 0 the
                // vertices keep their copied u and v.
                if (mask != 0) {
                    const float s = b.width != 0 ? std::clamp((v.x - b.x) / b.width, 0.0f, 1.0f) : 0.0f;
                    const float t = b.height != 0 ? std::clamp((v.y - b.y) / b.height, 0.0f, 1.0f) : 0.0f;
                    v.u = quad.q0.u + s * (quad.q1.u - quad.q0.u);
                    v.v = quad.q0.v + t * (quad.q3.v - quad.q0.v);
                }
            }
            q->markDirty();
            result.quad = std::move(q);
            return;
        }
    }
    if (quad.isEmpty() || shape.fans.empty()) return;
    // Split along the diagonal q0–q2, as setRect's fan splits a rectangle.
    const QuadVertex tris[2][3] = {{quad.q0, quad.q1, quad.q2}, {quad.q0, quad.q2, quad.q3}};
    // Either interpolation bit turns on both u and v.
    const bool uv = (mask & ClipInterpolateUV) != 0;
    std::vector<QuadVertex> poly;
    for (const auto& tri : tris)
        for (const auto& fan : shape.fans)
            for (size_t i = 1; i + 1 < fan.size(); ++i) {
                const PointF c[3] = {fan[0], fan[i], fan[i + 1]};
                intersectTriangles(tri, c, uv, true, poly);
                if (!poly.empty()) result.polygons.push_back(poly);
            }
}

std::shared_ptr<Fans_t> intersectClipShapes(const Fans_t& a, const Fans_t& b) {
    auto out = std::make_shared<Fans_t>();
    if (a.rect && b.rect) {
        // Two rectangles meet in a rectangle, so the result keeps the rectangle path.
        out->setRect(RectangleF::intersect(*a.rect, *b.rect));
        return out;
    }
    // When either shape lacks a rectangle, the result gets fans only and no rect.
    std::vector<QuadVertex> poly;
    for (const auto& fa : a.fans)
        for (size_t i = 1; i + 1 < fa.size(); ++i) {
            // Fan points carry no texture values, so u and v are 0 and interpolation is off.
            const QuadVertex ta[3] = {{fa[0].x, fa[0].y, 0, 0}, {fa[i].x, fa[i].y, 0, 0}, {fa[i + 1].x, fa[i + 1].y, 0, 0}};
            for (const auto& fb : b.fans)
                for (size_t j = 1; j + 1 < fb.size(); ++j) {
                    const PointF tb[3] = {fb[0], fb[j], fb[j + 1]};
                    // No six-point cut here: each fan keeps every point of its polygon.
                    intersectTriangles(ta, tb, false, false, poly);
                    if (poly.empty()) continue;
                    std::vector<PointF> fan;
                    for (const QuadVertex& p : poly) fan.push_back(p.pos());
                    out->fans.push_back(std::move(fan));
                }
        }
    return out;
}

}  // namespace Kesh

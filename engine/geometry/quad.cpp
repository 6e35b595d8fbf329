/*
 * Keeps four corners with cached bounds, rectangle and convexity facts, each guarded by a dirty
 * flag. Queries recompute a fact only when its flag is set, and operations that move corners
 * either adjust a cache in place or set its flag. scale and transform compare convexity before and
 * after, and swap q1 and q3 when the corners come out wound the other way. containsPoint trusts
 * the bounds and rectangle caches only while they are clean.
 */
#include "geometry/quad.h"

#include <algorithm>
#include <cmath>

namespace Kesh {

Quad::Quad(const RectangleF& r) : bounds(r) { setCornersFromBounds(); }

void Quad::setCornersFromBounds() {
    const float l = bounds.left(), r = bounds.right(), t = bounds.top(), b = bounds.bottom();
    q0 = {l, t, 0, 0};
    q1 = {r, t, 1, 0};
    q2 = {r, b, 1, 1};
    q3 = {l, b, 0, 1};
    rect = convex = true;
    boundsDirty = rectDirty = convexDirty = false;
}

void Quad::computeBounds() {
    const float minX = std::min({q0.x, q1.x, q2.x, q3.x}), maxX = std::max({q0.x, q1.x, q2.x, q3.x});
    const float minY = std::min({q0.y, q1.y, q2.y, q3.y}), maxY = std::max({q0.y, q1.y, q2.y, q3.y});
    bounds = RectangleF(minX, minY, maxX - minX, maxY - minY);
    boundsDirty = false;
}

bool Quad::isRect() {
    if (rectDirty) {
        // True only for setCornersFromBounds' layout: vertical left and right edges, horizontal
        // top and bottom, and q0 neither right of q1 nor below q3.
        rect = q0.x == q3.x && q0.y == q1.y && q1.x == q2.x && q3.y == q2.y && q0.x <= q1.x && q0.y <= q3.y;
        rectDirty = false;
    }
    return rect;
}

bool Quad::isAlignedTextureRect() {
    return isRect() && q0.u == q3.u && q0.v == q1.v && q2.u == q1.u && q2.v == q3.v;
}

bool Quad::isConvex() {
    if (convexDirty) {
        const PointF p0 = q0.pos(), p1 = q1.pos(), p2 = q2.pos(), p3 = q3.pos();
        // At each corner, the cross of the vectors to the opposite and previous corners must not
        // be negative; zero, as in a collapsed quad, still passes.
        convex = cross(p2 - p0, p3 - p0) >= 0 && cross(p3 - p1, p0 - p1) >= 0 && cross(p0 - p2, p1 - p2) >= 0 &&
                 cross(p1 - p3, p2 - p3) >= 0;
        convexDirty = false;
    }
    return convex;
}

void Quad::reverseWinding() {
    std::swap(q1, q3);
    // A quad known to be convex or a rectangle is known not to be one after the swap; an unknown
    // or false fact must be recomputed.
    if (!convexDirty && convex)
        convex = false;
    else
        convexDirty = true;
    if (!rectDirty && rect)
        rect = false;
    else
        rectDirty = true;
}

void Quad::scale(float sx, float sy) {
    const bool wasConvex = isConvex();
    for (int i = 0; i < 4; ++i) {
        vertex(i).x *= sx;
        vertex(i).y *= sy;
    }
    // A negative factor mirrors the corners, and scaling the bounds would give a negative width,
    // so they are recomputed.
    if (sx < 0 || sy < 0) {
        convexDirty = true;
        if (wasConvex && !isConvex()) reverseWinding();
        boundsDirty = true;
    } else if (!boundsDirty) {
        // With factors not negative the bounds scale in place: x 10, width 4 and sx 2 give x 20,
        // width 8.
        bounds.x *= sx;
        bounds.width *= sx;
        bounds.y *= sy;
        bounds.height *= sy;
    }
}

void Quad::transform(const Matrix3x3& m) {
    const bool wasConvex = isConvex();
    for (int i = 0; i < 4; ++i) {
        QuadVertex& q = vertex(i);
        const PointF p = m.map(q.x, q.y);
        q.x = p.x;
        q.y = p.y;
    }
    convexDirty = true;
    // Only a quad that was convex and is no longer gets rewound.
    if (wasConvex && !isConvex()) reverseWinding();
    boundsDirty = true;
    rectDirty = true;
}

void Quad::mapTexture(const RectangleF& r, bool flipX, bool flipY) {
    for (int i = 0; i < 4; ++i) {
        QuadVertex& q = vertex(i);
        q.u = (flipX ? 1 - q.u : q.u) * r.width + r.x;
        q.v = (flipY ? 1 - q.v : q.v) * r.height + r.y;
    }
}

void Quad::adjustOutline() {
    auto direction = [this](int from) {
        const QuadVertex& a = vertex(from);
        const QuadVertex& b = vertex((from + 1) % 4);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        return len > 0 ? PointF(dx / len, dy / len) : PointF(0, 0);
    };
    auto leading = [](const PointF& d) {
        // Leading means pointing left, or straight down within 0.001, with y growing downwards.
        return d.x < -0.001f || (std::fabs(d.x) <= 0.001f && d.y > 0.001f);
    };
    for (int corner : {1, 2, 3, 0}) {
        const PointF in = direction((corner + 3) % 4);
        const PointF out = direction(corner);
        QuadVertex& q = vertex(corner);
        // Each leading edge pushes the corner one unit along (-dy, dx) of its unit direction.
        if (leading(in)) {
            q.x += -in.y;
            q.y += in.x;
        }
        if (leading(out)) {
            q.x += -out.y;
            q.y += out.x;
        }
    }
    markDirty();
}

bool Quad::containsPoint(const PointF& p) {
    if (!boundsDirty) {
        const float dx = p.x - bounds.x, dy = p.y - bounds.y;
        if (!(dx >= 0 && dx < bounds.width && dy >= 0 && dy < bounds.height)) return false;
        if (!rectDirty && rect) return true;
    }
    int degenerate = 0;
    for (int i = 0; i < 4; ++i) {
        const int side = sideOfEdge(p, vertex(i).pos(), vertex((i + 1) % 4).pos());
        if (side == 2) return false;
        // p on an edge line counts as inside; three or more point-like edges mean a collapsed quad
        // that contains nothing.
        if (side >= 3) ++degenerate;
    }
    return degenerate < 3;
}

int sideOfEdge(const PointF& p, const PointF& a, const PointF& b) {
    if (a == b) return p == a ? 3 : 4;
    const double c = double(cross(a - p, b - p));
    if (std::fabs(c) <= 1e-10) return 1;
    return c > 1e-10 ? 0 : 2;
}

bool triangleContains(const PointF t[3], const PointF u[3]) {
    for (int i = 0; i < 3; ++i)
        for (int e = 0; e < 3; ++e) {
            const int side = sideOfEdge(u[i], t[e], t[(e + 1) % 3]);
            // Side 3 fails too, so a point sitting on a collapsed edge of t is not contained.
            if (side == 2 || side == 3) return false;
        }
    return true;
}

}  // namespace Kesh

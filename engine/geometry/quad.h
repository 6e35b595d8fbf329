#pragma once
// Kesh::Quad: the four-cornered textured shape every image, rectangle and
// outline is drawn as, with cached facts (bounds, axis-aligned rectangle,
// convexity in the expected winding), and the point-in-quad test.
//
// A quad made from a rectangle has q0 top-left, q1 top-right, q2
// bottom-right, q3 bottom-left: clockwise on a screen whose y grows
// downwards, with texture coordinates (0,0), (1,0), (1,1), (0,1).

#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/rectangle.h"

namespace Kesh {

struct QuadVertex {
    float x = 0, y = 0, u = 0, v = 0;
    PointF pos() const { return PointF(x, y); }
    bool operator==(const QuadVertex& o) const { return x == o.x && y == o.y && u == o.u && v == o.v; }
};

// cross(a, b) = a.x b.y - a.y b.x.
inline float cross(const PointF& a, const PointF& b) { return a.x * b.y - a.y * b.x; }

class Quad {
public:
    // All zero, convex, nothing dirty (so not a rectangle, bounds empty).
    Quad() = default;
    // The rectangle's corners; the bounds are the rectangle as given (a
    // negative width stays negative until they are recomputed).
    explicit Quad(const RectangleF& rect);

    QuadVertex& vertex(int i) { return (&q0)[i]; }
    const QuadVertex& vertex(int i) const { return (&q0)[i]; }

    // Corners from the bounds, normalised, with the full texture.
    void setCornersFromBounds();

    const RectangleF& getBounds() {
        if (boundsDirty) computeBounds();
        return bounds;
    }
    bool isEmpty() {
        const RectangleF& b = getBounds();
        return b.width <= 0 || b.height <= 0;
    }
    bool isRect();
    // An axis-aligned rectangle whose texture is axis-aligned too.
    bool isAlignedTextureRect();
    bool isConvex();

    // After changing the corners directly.
    void markDirty() { boundsDirty = rectDirty = convexDirty = true; }

    // Swaps q1 and q3.
    void reverseWinding();
    void scale(float sx, float sy);
    void transform(const Matrix3x3& m);
    // u = (flipX ? 1 - u : u) * r.width + r.x, and likewise v.
    void mapTexture(const RectangleF& r, bool flipX, bool flipY);
    // Moves the corners so that the outline lands on whole pixels.
    void adjustOutline();

    bool containsPoint(const PointF& p);

private:
    void computeBounds();

public:

    QuadVertex q0, q1, q2, q3;
    RectangleF bounds;
    bool rect = false;
    bool convex = true;
    bool boundsDirty = false, rectDirty = false, convexDirty = false;
};

// Where p lies against the edge a -> b: 0 inside (the side of a quad's
// interior in the winding above), 1 on the line, 2 outside, 3 the edge is a
// point and p is it, 4 the edge is a point and p is not.
int sideOfEdge(const PointF& p, const PointF& a, const PointF& b);

// Whether every point of U lies inside or on the triangle T (wound as a
// quad's triangles).
bool triangleContains(const PointF t[3], const PointF u[3]);

}  // namespace Kesh

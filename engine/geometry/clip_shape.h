#pragma once
// Clip shapes and the clipping of quads against them.
//
// Kesh::Fans_t is an optional bounding rectangle (present while the shape
// is an axis-aligned rectangle) and a list of triangle fans: a fan of n
// points stands for the triangles (p0, p[i+1], p[i+2]). A quad is first
// classified against a shape (inside, outside, partly) and only clipped
// when partly inside; the result is one quad (a rectangle clip) or a list
// of polygons with interpolated texture coordinates.

#include <memory>
#include <optional>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/quad.h"

namespace Kesh {

struct Fans_t {
    std::optional<RectangleF> rect;
    std::vector<std::vector<PointF>> fans;

    bool hasRect() const { return rect.has_value(); }
    // The shape becomes exactly the rectangle: its bounds and one fan of
    // its four corners (normalised, clockwise from the top left).
    void setRect(const RectangleF& r);
    // Maps every point; the rectangle follows when the matrix keeps axes
    // (m1 = m3 = 0), and is dropped otherwise.
    void transform(const Matrix3x3& m);
};

using Polygon_t = std::vector<QuadVertex>;

struct ClipResult {
    std::unique_ptr<Quad> quad;
    std::vector<Polygon_t> polygons;
    void clear() {
        quad.reset();
        polygons.clear();
    }
};

enum : int { ClipInside = 0, ClipOutside = 1, ClipPartly = 2 };
// Which parts of texture coordinates clipQuad interpolates.
enum : int { ClipInterpolateU = 0x10, ClipInterpolateV = 0x20, ClipInterpolateUV = 0x30 };

// Whether bounds b lie inside rectangle r (edges included): the test by
// which a rectangular shape holds a quad whole.
inline bool boundsInside(const RectangleF& r, const RectangleF& b) {
    return r.width > 0 && r.height > 0 && b.width >= 0 && b.height >= 0 && b.x - r.x >= 0 && b.y - r.y >= 0 &&
           r.width >= (b.x - r.x) + b.width && r.height >= (b.y - r.y) + b.height;
}
int classifyQuad(Quad& quad, const Fans_t& shape);
// Replaces result with the part of the quad inside the shape.
void clipQuad(ClipResult& result, Quad& quad, const Fans_t& shape, int mask);
// The part common to both shapes.
std::shared_ptr<Fans_t> intersectClipShapes(const Fans_t& a, const Fans_t& b);

}  // namespace Kesh

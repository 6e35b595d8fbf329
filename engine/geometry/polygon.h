#pragma once
// Kesh::PolygonF: the engine's list of points for paths and outlines (node
// animations along a path, gesture shapes, path modifiers), with insertion,
// reversal, the path length and the smoothing of a path into a curve through
// its points.

#include <cstddef>
#include <vector>

namespace Kesh {

// One point of a polygon: a position and its texture coordinates.
struct PolygonPoint {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;

    bool operator==(const PolygonPoint&) const = default;
};

class PolygonF {
public:
    // Change marks, raised by the operations that change the points and
    // cleared by the polygon's users once they have caught up.
    enum Mark { MarkPoints = 0, MarkOrder = 1, MarkShape = 2, MarkCount = 3 };

    // Empty, with room for 8 points; closed, active, no marks.
    PolygonF();
    // The copy has exactly as many places as points; bounds and flags are
    // copied.
    PolygonF(const PolygonF& other);
    PolygonF& operator=(const PolygonF& other);
    PolygonF(PolygonF&&) noexcept = default;
    PolygonF& operator=(PolygonF&&) noexcept = default;

    int size() const { return static_cast<int>(points_.size()); }
    int capacity() const { return static_cast<int>(points_.capacity()); }
    bool empty() const { return points_.empty(); }
    const PolygonPoint& operator[](int i) const { return points_[static_cast<std::size_t>(i)]; }
    PolygonPoint& operator[](int i) { return points_[static_cast<std::size_t>(i)]; }
    const PolygonPoint* data() const { return points_.data(); }

    // Appends one point.
    void append(const PolygonPoint& point);
    void append(float x, float y) { append(PolygonPoint{x, y, 0, 0}); }

    // Inserts count points before position (clamped into [0, size]),
    // shifting the rest; answers the position after the inserted points.
    // The points may come from this polygon.
    int insert(int position, const PolygonPoint* points, int count);

    // Reverses the order of the points; raises the order and shape marks.
    void reverse();

    // The sum of the straight distances between consecutive points, the
    // last to the first included when the polygon is closed; 0 without an
    // edge.
    float getPathLength() const;

    // Writes into out a curve through the source's points from index first
    // to index last: each edge becomes segments pieces of a cubic Hermite
    // curve whose tangents are the full differences of the neighbours
    // (stiffer than a Catmull-Rom spline). Indices wrap around the ring:
    // first above last runs past the end, first equal to last takes every
    // edge once, and a negative last counts from the end (-1 is the last
    // point). With sharp set the tangents at first and last are zero, so
    // the curve leaves and reaches its ends slowly. Source points are copied
    // whole; the points between them get texture coordinates 0. An empty
    // source or a first index past the points gives an empty curve;
    // segments below 1 count as 1. out may be the source itself.
    static void smooth(const PolygonF& source, PolygonF& out, int first, int last, int segments,
                       bool sharp);

    // Bounds (left, top, right, bottom) as computed by the polygon's users;
    // 0 at construction.
    float bounds[4] = {0, 0, 0, 0};
    // The last point joins the first.
    bool closed = true;
    // A switch the polygon's users keep with it; true at construction.
    bool active = true;
    bool marks[MarkCount] = {false, false, false};

private:
    // Makes room for n points by the engine vector's growth rule: at least
    // 16 places, then doubling.
    void grow(int n);

    std::vector<PolygonPoint> points_;
};

}  // namespace Kesh

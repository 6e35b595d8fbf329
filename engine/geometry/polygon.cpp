/*
 * Keeps the points in a std::vector whose reservations go through grow. append and insert copy
 * their input first because growing can move points taken from this polygon. smooth builds its
 * curve in a local polygon and assigns it to out only at the end, which lets out be the source.
 */
#include "geometry/polygon.h"

#include <algorithm>
#include <cmath>

#include "geometry/floor_mod.h"

namespace Kesh {

PolygonF::PolygonF() { points_.reserve(8); }

PolygonF::PolygonF(const PolygonF& other) {
    points_.reserve(other.points_.size());
    points_.assign(other.points_.begin(), other.points_.end());
    std::copy(std::begin(other.bounds), std::end(other.bounds), bounds);
    closed = other.closed;
    active = other.active;
    std::copy(std::begin(other.marks), std::end(other.marks), marks);
}

PolygonF& PolygonF::operator=(const PolygonF& other) {
    if (this != &other) {
        // The copy constructor sets an exact capacity and copies every field; the defaulted move
        // then takes all of it.
        PolygonF copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void PolygonF::grow(int n) {
    const int capacity = this->capacity();
    if (n <= capacity) return;
    // long long keeps the doubling from overflowing int: capacity 20 and n = 50 give 20, 40, 80.
    long long c = capacity < 16 ? 16 : capacity;
    while (c < n) c *= 2;
    points_.reserve(static_cast<size_t>(c));
}

void PolygonF::append(const PolygonPoint& point) {
    const PolygonPoint copy = point;  // the point may live in this polygon
    grow(size() + 1);
    points_.push_back(copy);
}

int PolygonF::insert(int position, const PolygonPoint* points, int count) {
    position = std::clamp(position, 0, size());
    if (count <= 0 || !points) return position;
    // The points may lie in this polygon, which growing moves: copy them out.
    const std::vector<PolygonPoint> copy(points, points + count);
    grow(size() + count);
    points_.insert(points_.begin() + position, copy.begin(), copy.end());
    return position + count;
}

void PolygonF::reverse() {
    std::reverse(points_.begin(), points_.end());
    marks[MarkOrder] = true;
    marks[MarkShape] = true;
}

float PolygonF::getPathLength() const {
    const int n = size();
    if (n < 2) return 0;
    float length = 0;
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        const PolygonPoint& a = points_[static_cast<size_t>(i)];
        // The modulo wraps only on a closed polygon's last edge, from the last point to the first.
        const PolygonPoint& b = points_[static_cast<size_t>((i + 1) % n)];
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        length += static_cast<float>(std::sqrt(dx * dx + dy * dy));
    }
    return length;
}

void PolygonF::smooth(const PolygonF& source, PolygonF& out, int first, int last, int segments,
                      bool sharp) {
    PolygonF curve;
    curve.closed = source.closed;
    const int n = source.size();
    if (n == 0 || first >= n) {
        out = curve;
        return;
    }
    if (segments < 1) segments = 1;
    first = std::max(first, 0);
    // last is capped at n - 1, then wrapped: with n = 5, last = 7 becomes 4 and last = -1 becomes
    // 4.
    last = floorModInt(std::min(last, n - 1), n);
    const float step = 1.0f / static_cast<float>(segments);

    auto add = [&curve](const PolygonPoint& point) {
        curve.append(point);
        curve.marks[MarkPoints] = curve.marks[MarkOrder] = curve.marks[MarkShape] = true;
    };
    auto at = [&source, n](int i) -> const PolygonPoint& { return source[floorModInt(i, n)]; };

    // first below last: the edges between them; above: past the end and
    // round; equal: the whole ring.
    int edges = floorModInt(last - first, n);
    // With n = 5, first 3 and last 1 give 3 edges (3-4, 4-0, 0-1); first 2 and last 2 give 0,
    // raised to all 5.
    if (edges == 0) edges = n;

    add(source[first]);
    for (int e = 0; e < edges; ++e) {
        const int i = first + e;
        const PolygonPoint& p0 = at(i);
        const PolygonPoint& p1 = at(i + 1);
        float m0x = 0, m0y = 0, m1x = 0, m1y = 0;
        // at wraps indices, so end tangents borrow neighbours from the other end of the ring
        // whether or not the source is closed; sharp zeroes only the first edge's start and the
        // last edge's end.
        if (!(sharp && e == 0)) {
            m0x = p1.x - at(i - 1).x;
            m0y = p1.y - at(i - 1).y;
        }
        if (!(sharp && e == edges - 1)) {
            m1x = at(i + 2).x - p0.x;
            m1y = at(i + 2).y - p0.y;
        }
        // h(t) = a t^3 + b t^2 + m0 t + p0 meets p0 at t = 0 and p1 at t = 1, with slopes m0 and
        // m1 there.
        const float ax = 2 * p0.x - 2 * p1.x + m0x + m1x;
        const float ay = 2 * p0.y - 2 * p1.y + m0y + m1y;
        const float bx = 3 * p1.x - 3 * p0.x - 2 * m0x - m1x;
        const float by = 3 * p1.y - 3 * p0.y - 2 * m0y - m1y;
        // k stops before segments because p1 is added after the loop, so each edge adds segments
        // points and no joint repeats.
        for (int k = 1; k < segments; ++k) {
            const float t = static_cast<float>(k) * step;
            const float t2 = t * t;
            const float t3 = t2 * t;
            add(PolygonPoint{ax * t3 + bx * t2 + m0x * t + p0.x, ay * t3 + by * t2 + m0y * t + p0.y,
                             0, 0});
        }
        add(p1);
    }
    out = curve;
}

}  // namespace Kesh

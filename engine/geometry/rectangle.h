#pragma once
// Kesh::Rectangle_t: an axis-aligned rectangle given by a corner and a size.
// A negative width or height means the rectangle extends to the left or
// upwards from (x, y).

#include <algorithm>

#include "geometry/point.h"

namespace Kesh {

template <typename T>
struct Rectangle_t {
    T x{};
    T y{};
    T width{};
    T height{};

    constexpr Rectangle_t() = default;
    constexpr Rectangle_t(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

    constexpr bool operator==(const Rectangle_t& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Rectangle_t& o) const { return !(*this == o); }

    // The edges whatever the signs of width and height.
    constexpr T left() const { return std::min(x, x + width); }
    constexpr T right() const { return std::max(x, x + width); }
    constexpr T top() const { return std::min(y, y + height); }
    constexpr T bottom() const { return std::max(y, y + height); }

    // The overlap of a and b (both normalised first): its corner is the
    // larger left and top, its size reaches the smaller right and bottom.
    // Width or height is zero or negative when the two do not overlap.
    static constexpr Rectangle_t intersect(const Rectangle_t& a, const Rectangle_t& b) {
        const T l = std::max(a.left(), b.left());
        const T t = std::max(a.top(), b.top());
        return Rectangle_t(l, t, std::min(a.right(), b.right()) - l, std::min(a.bottom(), b.bottom()) - t);
    }
};

using RectangleF = Rectangle_t<float>;

}  // namespace Kesh

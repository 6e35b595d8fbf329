/*
 * A plain value type with component-wise arithmetic; every operator builds a new point except +=
 * and -=, which change this point and return it for chaining.
 */
#pragma once
// Kesh::Point_t: a 2D point or vector (the engine uses it with float).

namespace Kesh {

template <typename T>
struct Point_t {
    T x{};
    T y{};

    constexpr Point_t() = default;
    constexpr Point_t(T px, T py) : x(px), y(py) {}

    // Exact comparison on both components, so with floats a NaN component never compares equal.
    constexpr bool operator==(const Point_t& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point_t& o) const { return !(*this == o); }

    constexpr Point_t operator+(const Point_t& o) const { return Point_t(x + o.x, y + o.y); }
    constexpr Point_t operator-(const Point_t& o) const { return Point_t(x - o.x, y - o.y); }
    constexpr Point_t operator-() const { return Point_t(-x, -y); }
    constexpr Point_t operator*(T s) const { return Point_t(x * s, y * s); }
    constexpr Point_t& operator+=(const Point_t& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Point_t& operator-=(const Point_t& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

using PointF = Point_t<float>;

}  // namespace Kesh

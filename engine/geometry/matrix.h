#pragma once
// Kesh::Matrix3x3: a 2D affine transform as a 3x3 matrix of floats in row
// order. A point (x, y) maps to (m[0]x + m[1]y + m[2], m[3]x + m[4]y + m[5]);
// every matrix the engine builds has a last row of (0, 0, 1).

#include <cstring>

#include "geometry/point.h"

namespace Kesh {

class Matrix3x3 {
public:
    // The identity.
    Matrix3x3() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    // diag(a, b, c): m[0] = a, m[4] = b, m[8] = c, zeros elsewhere.
    Matrix3x3(float a, float b, float c);
    // Inline: drawing copies matrices for every sprite.
    Matrix3x3(const Matrix3x3& other) { std::memcpy(m, other.m, sizeof m); }
    Matrix3x3& operator=(const Matrix3x3& other) {
        // A plain copy of 36 bytes (a loop here became a call to memmove).
        if (this != &other) std::memcpy(m, other.m, sizeof m);
        return *this;
    }
    virtual ~Matrix3x3() = default;

    // this = a x b (row by column): mapping a point with the result maps it
    // with b first, then with a. a or b may be this matrix itself.
    void fromProduct(const Matrix3x3& a, const Matrix3x3& b);

    // The local transform of a node: translate(tx + pivot) x rotate(angle)
    // x scale(sx, sy) x skew(kx, ky) x translate(-pivot). Rotation, scale and
    // skew leave the pivot in place. The angle is in radians; the skew matrix
    // is [[1, kx], [ky, 1]].
    void makeTransform(float tx, float ty, const Point_t<float>& pivot, float angle, float sx, float sy, float kx,
                       float ky);

    // The inverse of makeTransform with the same arguments. A division by an
    // exactly zero scale (or by a zero skew determinant 1 - kx ky) yields the
    // largest float, 3.4028235e38, instead of an infinity.
    void makeInverseTransform(float tx, float ty, const Point_t<float>& pivot, float angle, float sx, float sy,
                              float kx, float ky);

    Point_t<float> map(const Point_t<float>& p) const;
    Point_t<float> map(float x, float y) const { return map(Point_t<float>(x, y)); }

    bool operator==(const Matrix3x3& o) const;
    bool operator!=(const Matrix3x3& o) const { return !(*this == o); }

    float m[9];
};

}  // namespace Kesh

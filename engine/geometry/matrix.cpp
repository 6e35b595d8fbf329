/*
 * Builds and applies 2D affine transforms stored as nine floats in row order. makeTransform
 * composes a pivot-relative rotation, scale and skew with a translation. makeInverseTransform
 * writes the matching inverse in closed form instead of inverting a matrix. Both set the last row
 * to (0, 0, 1) and take a shorter branch when rotation, skew or scale is absent. fromProduct
 * chains two transforms and map applies one to a point.
 */
#include "geometry/matrix.h"

#include <cmath>

namespace Kesh {

namespace {

// The stand-in for a division by an exact zero: the largest float.
constexpr float kHuge = 3.4028235e38f;

// Only an exact zero takes kHuge; any other value, however small, is divided normally.
float reciprocal(float v) { return v == 0.0f ? kHuge : 1.0f / v; }

}  // namespace

Matrix3x3::Matrix3x3(float a, float b, float c) : m{a, 0, 0, 0, b, 0, 0, 0, c} {}

bool Matrix3x3::operator==(const Matrix3x3& o) const {
    for (int i = 0; i < 9; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

void Matrix3x3::fromProduct(const Matrix3x3& a, const Matrix3x3& b) {
    // Computed into a temporary so that a or b may be this matrix.
    float r[9];
    // Entry (row, col) is the sum over k of a.m[row * 3 + k] times b.m[k * 3 + col].
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[row * 3 + col] =
                a.m[row * 3] * b.m[col] + a.m[row * 3 + 1] * b.m[3 + col] + a.m[row * 3 + 2] * b.m[6 + col];
    for (int i = 0; i < 9; ++i) m[i] = r[i];
}

void Matrix3x3::makeTransform(float tx, float ty, const Point_t<float>& pivot, float angle, float sx, float sy,
                              float kx, float ky) {
    const float px = pivot.x;
    const float py = pivot.y;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 1.0f;
    // With angle pi/2, sx = 2, sy = 1 and no skew, c is about 0 and s is 1, giving m[0] = 0, m[1]
    // = -1, m[3] = 2, m[4] = 0: the point (1, 0) lands on (0, 2), so x is doubled before the
    // quarter turn.
    if (angle != 0.0f) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        m[0] = c * sx - s * sy * ky;
        m[1] = c * sx * kx - s * sy;
        m[3] = s * sx + c * sy * ky;
        m[4] = s * sx * kx + c * sy;
    } else if (kx != 0.0f || ky != 0.0f) {
        m[0] = sx;
        m[1] = sx * kx;
        m[3] = sy * ky;
        m[4] = sy;
    } else if (sx != 1.0f || sy != 1.0f) {
        m[0] = sx;
        m[1] = 0.0f;
        // Scaling about the pivot: with px = 10, sx = 2 and tx = 0, m[2] = -10, so x = 10 maps to
        // 20 - 10 = 10 and stays put.
        m[2] = px - px * sx + tx;
        m[3] = 0.0f;
        m[4] = sy;
        m[5] = py - py * sy + ty;
        return;
    } else {
        m[0] = 1.0f;
        m[1] = 0.0f;
        m[2] = tx;
        m[3] = 0.0f;
        m[4] = 1.0f;
        m[5] = ty;
        return;
    }
    // The pivot stays in place under the linear part; then translate.
    m[2] = px - (m[0] * px + m[1] * py) + tx;
    m[5] = py - (m[3] * px + m[4] * py) + ty;
}

void Matrix3x3::makeInverseTransform(float tx, float ty, const Point_t<float>& pivot, float angle, float sx,
                                     float sy, float kx, float ky) {
    const float px = pivot.x;
    const float py = pivot.y;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 1.0f;
    if (angle == 0.0f && kx == 0.0f && ky == 0.0f && sx == 1.0f && sy == 1.0f) {
        m[0] = 1.0f;
        m[1] = 0.0f;
        m[2] = -tx;
        m[3] = 0.0f;
        m[4] = 1.0f;
        m[5] = -ty;
        return;
    }
    const float isx = reciprocal(sx);
    const float isy = reciprocal(sy);
    if (angle != 0.0f) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The linear part is inverse skew times inverse scale times rotate(-angle), and 1 - kx ky
        // is the skew matrix's determinant.
        const float id = reciprocal(1.0f - kx * ky);
        m[0] = (c * isx + kx * s * isy) * id;
        m[1] = (s * isx - kx * c * isy) * id;
        m[3] = -(s * isy + ky * c * isx) * id;
        m[4] = (c * isy - ky * s * isx) * id;
    } else if (kx != 0.0f || ky != 0.0f) {
        const float id = reciprocal(1.0f - kx * ky);
        m[0] = isx * id;
        m[1] = -(kx * isy) * id;
        m[3] = -(ky * isx) * id;
        m[4] = isy * id;
    } else {
        m[0] = isx;
        m[1] = 0.0f;
        m[3] = 0.0f;
        m[4] = isy;
    }
    // Undo the translation to the pivot and by (tx, ty), then the linear
    // part, then move back from the pivot.
    m[2] = px - m[0] * (px + tx) - m[1] * (py + ty);
    m[5] = py - m[3] * (px + tx) - m[4] * (py + ty);
}

Point_t<float> Matrix3x3::map(const Point_t<float>& p) const {
    return Point_t<float>(m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]);
}

}  // namespace Kesh

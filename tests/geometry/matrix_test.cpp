// The transform matrix: construction, products and the node transforms.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/matrix.h"

using namespace Kesh;

namespace {

// Builds an affine matrix stored row-major in m: a..f fill the top two rows and the bottom row is
// fixed at 0, 0, 1. So m[2] and m[5] hold the offset, as translation below relies on.
Matrix3x3 rows(float a, float b, float c, float d, float e, float f) {
    Matrix3x3 m;
    const float v[9] = {a, b, c, d, e, f, 0, 0, 1};
    for (int i = 0; i < 9; ++i) m.m[i] = v[i];
    return m;
}

Matrix3x3 translation(float x, float y) { return rows(1, 0, x, 0, 1, y); }

// translate(t + p) x rotate x scale x skew x translate(-p), multiplied out
// step by step as the reference for the closed forms.
Matrix3x3 composed(float tx, float ty, PointF p, float angle, float sx, float sy, float kx, float ky) {
    // Each fromProduct(m, X) multiplies X on the right, so X acts on a point before every factor
    // already in m. Read bottom-up, a point is moved by -p, skewed, scaled, rotated, then moved by
    // p + t. Writing into m while m is a factor depends on the aliasing the product test checks.
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3x3 m = translation(tx + p.x, ty + p.y);
    m.fromProduct(m, rows(c, -s, 0, s, c, 0));
    m.fromProduct(m, rows(sx, 0, 0, 0, sy, 0));
    m.fromProduct(m, rows(1, kx, 0, ky, 1, 0));
    m.fromProduct(m, translation(-p.x, -p.y));
    return m;
}

// Compares all nine entries one by one with an absolute tolerance and tags a failure with its
// index.
void expectNear(const Matrix3x3& a, const Matrix3x3& b, float tolerance) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "m" << i;
}

// Holds makeTransform's arguments in call order: translation, pivot, angle in radians, two scales,
// two skews.
struct TransformCase {
    float tx, ty;
    PointF pivot;
    float angle, sx, sy, kx, ky;
};

// Every branch: translation only, scale, skew, rotation, and combinations.
const TransformCase kCases[] = {
    {5, 7, {0, 0}, 0, 1, 1, 0, 0},
    {-3, 2, {40, -8}, 0, 1, 1, 0, 0},
    {1, 2, {10, 10}, 0, 2, 2, 0, 0},
    {0, 0, {3, 4}, 0, 0.5f, -3, 0, 0},
    {4, -6, {12, 5}, 0, 1, 1, 0.25f, 0},
    {4, -6, {12, 5}, 0, 1.5f, 0.75f, 0.3f, -0.4f},
    {-9, 3, {0, 0}, 0.7f, 1, 1, 0, 0},
    {10, 20, {32, 16}, -2.1f, 1.2f, 0.8f, 0.1f, 0.2f},
    {0, 0, {-5, 7}, 3.14159265f, 2, 2, 0, 0.5f},
};

}  // namespace

TEST(Matrix3x3, ConstructionAndCopy) {
    // A default matrix is the identity, and the three-argument constructor fills the diagonal
    // m[0], m[4], m[8].
    const Matrix3x3 identity;
    EXPECT_EQ(identity, rows(1, 0, 0, 0, 1, 0));
    const Matrix3x3 diag(2, 3, 4);
    const float expected[9] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(diag.m[i], expected[i]);
    Matrix3x3 copy;
    copy = diag;
    EXPECT_EQ(copy, diag);
    // Self-assignment must leave every value unchanged.
    const Matrix3x3& same = copy;  // self-assignment, through a reference
    copy = same;
    EXPECT_EQ(copy, diag);
}

TEST(Matrix3x3, ProductAppliesTheRightFactorFirst) {
    const Matrix3x3 scale = rows(2, 0, 0, 0, 3, 0);
    const Matrix3x3 move = translation(10, 20);
    Matrix3x3 m;
    // move x scale scales first: (1, 1) becomes (2, 3), then (12, 23). scale x move moves first:
    // (11, 21), then (22, 63).
    m.fromProduct(move, scale);
    EXPECT_EQ(m.map(1, 1), PointF(12, 23));
    m.fromProduct(scale, move);
    EXPECT_EQ(m.map(1, 1), PointF(22, 63));
    // The result may be one of the factors.
    Matrix3x3 self = move;
    // Both factors are the target, so the product must read them before it overwrites:
    // translation(10, 20) squared maps the origin to (20, 40).
    self.fromProduct(self, self);
    EXPECT_EQ(self.map(0, 0), PointF(20, 40));
}

TEST(Matrix3x3, TransformMatchesTheComposedMatrices) {
    for (const TransformCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.sx << "," << c.sy << " skew "
                                        << c.kx << "," << c.ky);
        Matrix3x3 m;
        m.makeTransform(c.tx, c.ty, c.pivot, c.angle, c.sx, c.sy, c.kx, c.ky);
        expectNear(m, composed(c.tx, c.ty, c.pivot, c.angle, c.sx, c.sy, c.kx, c.ky), 1e-4f);
        // Rotation, scale and skew leave the pivot in place.
        const PointF moved = m.map(c.pivot);
        EXPECT_NEAR(moved.x, c.pivot.x + c.tx, 1e-4f);
        EXPECT_NEAR(moved.y, c.pivot.y + c.ty, 1e-4f);
    }
}

TEST(Matrix3x3, PureTranslationIgnoresThePivot) {
    for (PointF pivot : {PointF(0, 0), PointF(100, -50), PointF(-3.5f, 8)}) {
        Matrix3x3 m;
        // With angle 0, unit scale and zero skew, the pivot terms cancel: (1, 1) + (5, 7) = (6, 8)
        // for every pivot.
        m.makeTransform(5, 7, pivot, 0, 1, 1, 0, 0);
        EXPECT_EQ(m.map(1, 1), PointF(6, 8));
        m.makeInverseTransform(5, 7, pivot, 0, 1, 1, 0, 0);
        EXPECT_EQ(m.map(6, 8), PointF(1, 1));
    }
    Matrix3x3 scaled;
    scaled.makeTransform(3, 4, PointF(10, 10), 0, 2, 2, 0, 0);
    // The pivot (10, 10) maps to itself plus t, (13, 14). A point one unit to its right is doubled
    // to two units, giving (15, 14).
    EXPECT_EQ(scaled.map(10, 10), PointF(13, 14));
    EXPECT_EQ(scaled.map(11, 10), PointF(15, 14));
}

TEST(Matrix3x3, InverseTimesTransformIsIdentity) {
    for (const TransformCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " scale " << c.sx << "," << c.sy << " skew "
                                        << c.kx << "," << c.ky);
        Matrix3x3 forward, inverse, product;
        forward.makeTransform(c.tx, c.ty, c.pivot, c.angle, c.sx, c.sy, c.kx, c.ky);
        inverse.makeInverseTransform(c.tx, c.ty, c.pivot, c.angle, c.sx, c.sy, c.kx, c.ky);
        // Both orders must give the identity, so the inverse works on either side.
        product.fromProduct(forward, inverse);
        expectNear(product, Matrix3x3(), 1e-4f);
        product.fromProduct(inverse, forward);
        expectNear(product, Matrix3x3(), 1e-4f);
    }
}

TEST(Matrix3x3, InverseOfZeroScaleStaysFinite) {
    constexpr float kHuge = 3.4028235e38f;
    EXPECT_EQ(kHuge, std::numeric_limits<float>::max());
    Matrix3x3 m;
    m.makeInverseTransform(0, 0, PointF(0, 0), 0, 0, 2, 0, 0);
    // A zero x scale puts float max in m[0] rather than infinity, while the y entry is still 1 /
    // 2.
    EXPECT_EQ(m.m[0], kHuge);
    EXPECT_EQ(m.m[4], 0.5f);
    // A skew with kx * ky = 1 has no inverse either.
    m.makeInverseTransform(0, 0, PointF(0, 0), 0, 1, 1, 2, 0.5f);
    EXPECT_EQ(m.m[0], kHuge);
    // With both scales zero under a rotation, no entry may come out infinite.
    m.makeInverseTransform(0, 0, PointF(0, 0), 0.5f, 0, 0, 0, 0);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(std::isinf(m.m[i])) << i;
}

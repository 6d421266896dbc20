/*
 * Checks Matrix4x4 against independent ways of getting the same result, such as quaternion
 * rotation, products of simple matrices and multiplying by the inverse. A shared list of poses
 * feeds the TRS, inverse and decomposition tests. Most comparisons allow a tolerance suited to the
 * size of the numbers. The tests of InverseRow and of the product compare bits instead, because
 * there the exact rounding is part of what callers rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

// Inputs for TRS, with the rotation held as Euler angles in degrees and turned into a quaternion
// by each test.
struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// Ranges from the identity to a far position with uneven scale, a 90 degree pitch and a negative
// scale. A new pose is picked up by each test that loops over this list.
const Pose poses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, -2, 3}, {30, 45, 60}, {1, 1, 1}},
    {{-50, 0.5f, 1000}, {-10, 200, 5}, {2, 3, 4}},
    {{3, 3, 3}, {90, 10, 0}, {0.1f, 5, 1}},
    {{0, 1, 0}, {15, -70, 130}, {1, 1, -1}}, // mirrored
};

TEST(Matrix4x4Test, TRSScalesThenRotatesThenTranslates) {
    const Vector3 v{0.5f, -1, 2};
    for (const Pose& p : poses) {
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        // The expected point is computed without a matrix: scale first, then rotate, then
        // translate. Another order would differ as soon as the scale is uneven or the position is
        // not zero.
        Vector3 expected = p.position + q * Vector3::Scale(p.scale, v);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected, 1e-3f));
        EXPECT_TRUE(Near(m.MultiplyPoint(v), expected, 1e-3f));
        // A vector takes the scale and the rotation but not the position, so the expected value
        // leaves it out.
        EXPECT_TRUE(Near(m.MultiplyVector(v), q * Vector3::Scale(p.scale, v), 1e-4f));
        EXPECT_TRUE(
            Near(m, Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(p.scale), 1e-4f));
    }
}

TEST(Matrix4x4Test, InverseUndoesTRS) {
    const Vector3 v{7, -3, 0.25f};
    for (const Pose& p : poses) {
        Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale);
        Matrix4x4 inverse = m.inverse();
        EXPECT_TRUE(Near(inverse * m, Matrix4x4::identity, 1e-4f));
        // Looser than the line above because this order cancels large translations, up to 1000,
        // where neighboring floats are already about 0.00006 apart.
        EXPECT_TRUE(Near(m * inverse, Matrix4x4::identity, 1e-3f));
        EXPECT_TRUE(Near(inverse.MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v, 1e-3f));
    }
}

TEST(Matrix4x4Test, InverseOfGeneralAndSingularMatrices) {
    // A matrix that is not built from position, rotation and scale, so an inverse that relied on
    // that form would fail here.
    Matrix4x4 general{2, 0, 1, 3, 1, 1, 0, -1, 0, 4, 1, 2, 1, 0, 0, 1};
    EXPECT_TRUE(Near(general.inverse() * general, Matrix4x4::identity, 1e-5f));
    // The determinant of an inverse is one over the determinant of the matrix.
    EXPECT_NEAR(general.determinant(), 1.0f / general.inverse().determinant(), 1e-4f);

    // A projection's last row is not (0, 0, 0, 1), so its inverse needs all four rows.
    Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.1f, 1000);
    EXPECT_TRUE(Near(projection.inverse() * projection, Matrix4x4::identity, 1e-4f));

    // Zero scale on y flattens space and cannot be undone; the inverse is then the zero matrix
    // rather than infinities or NaN.
    Matrix4x4 singular = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(singular.determinant(), 0.0f);
    EXPECT_TRUE(Near(singular.inverse(), Matrix4x4::zero, 0.0f));
}

// A row on its own is that row of the whole inverse to the bit: callers may mix the two.
TEST(Matrix4x4Test, InverseRowIsThatRowOfTheInverse) {
    std::vector<Matrix4x4> matrices;
    for (const Pose& p : poses) matrices.push_back(Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale));
    matrices.push_back(Matrix4x4::TRS({1e4f, -3, 2e4f}, Quaternion::Euler(1, 37, -2), {1, 1, 1}) *
                       Matrix4x4::TRS({-0.8f, 0.3f, 1.3f}, Quaternion::identity, {1, 1, 1})); // a wheel far out
    matrices.push_back({2, 0, 1, 3, 1, 1, 0, -1, 0, 4, 1, 2, 1, 0, 0, 1});
    matrices.push_back(Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.1f, 1000));
    matrices.push_back(Matrix4x4::Scale({1, 0, 1})); // singular: zeros
    for (size_t i = 0; i < matrices.size(); ++i) {
        const Matrix4x4 inverse = matrices[i].inverse();
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(testing::Message() << "matrix " << i << " row " << row);
            const Vector4 alone = matrices[i].InverseRow(row);
            const Vector4 whole = inverse.GetRow(row);
            // The components are copied into plain arrays so that memcmp sees just the four
            // floats.
            const float got[4] = {alone.x, alone.y, alone.z, alone.w};
            const float want[4] = {whole.x, whole.y, whole.z, whole.w};
            // A byte comparison also tells -0 from +0, which == would not.
            EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
        }
    }
    // Rows run from 0 to 3, and an index on either side of that must throw.
    EXPECT_THROW(matrices[0].InverseRow(4), std::out_of_range);
    EXPECT_THROW(matrices[0].InverseRow(-1), std::out_of_range);
}

// Each entry of a product is summed from 0 in the order of k: a step's world matrices (and the
// physics fed from them) depend on that rounding, a zero's sign included.
TEST(Matrix4x4Test, ProductSumsEachEntryInOrderFromZero) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float row[4];    // of a
        float column[4]; // of b
        float want;
    };
    // In the first case 1e8 + 1 stays 1e8, because floats there are 8 apart, and subtracting 1e8
    // leaves 0; adding the outer terms first would give 1. In the third each product is -0, and
    // starting the sum from +0 makes the result +0. In the last, skipping terms with a zero factor
    // would give 1 instead of NaN.
    const Case cases[] = {
        {"first terms cancel the second", {1e8f, 1, -1e8f, 0}, {1, 1, 1, 0}, 0.0f},
        {"last term after the cancel", {1e8f, -1e8f, 1, 0}, {1, 1, 1, 0}, 1.0f},
        {"negative zeros sum to plus zero", {-1, 1, -2, 3}, {0, -0.0f, 0, -0.0f}, 0.0f},
        {"a plain dot product", {1, 2, 3, 4}, {5, 6, 7, 8}, 70.0f},
        {"infinity times zero", {1, 0, 0, inf}, {1, 0, 0, 0}, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        // The same sum is tried at all 16 positions, so an entry that takes a different path
        // through the multiplication is caught.
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                SCOPED_TRACE(testing::Message() << c.name << " at " << row << "," << col);
                Matrix4x4 a = Matrix4x4::identity, b = Matrix4x4::identity;
                for (int k = 0; k < 4; ++k) {
                    // Entry (row, col) of a product uses just this row of a and this column of b,
                    // so the identity values elsewhere do not matter.
                    a(row, k) = c.row[k];
                    b(k, col) = c.column[k];
                }
                const float got = (a * b)(row, col);
                // NaN has many bit patterns, so it is tested by kind and not by its bytes.
                if (std::isnan(c.want)) {
                    EXPECT_TRUE(std::isnan(got));
                } else {
                    EXPECT_EQ(std::memcmp(&got, &c.want, sizeof got), 0) << got;
                }
            }
        }
    }
}

TEST(Matrix4x4Test, DeterminantAndTranspose) {
    Matrix4x4 m = Matrix4x4::TRS({5, 6, 7}, Quaternion::Euler(20, 30, 40), {2, 3, 4});
    // Rotation and translation leave the determinant alone, so it is the product of the scales: 2
    // * 3 * 4 = 24.
    EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
    // Mirroring one axis turns the sign negative.
    EXPECT_NEAR(Matrix4x4::Scale({1, 1, -1}).determinant(), -1.0f, 1e-6f);

    Matrix4x4 t = m.transpose();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) EXPECT_EQ(t(row, col), m(col, row));
    }
}

TEST(Matrix4x4Test, DecompositionRebuildsTheMatrix) {
    for (const Pose& p : poses) {
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        EXPECT_TRUE(Near(m.GetPosition(), p.position));
        // Whatever split into rotation and scale the matrix returns, putting the parts together
        // again must give the same matrix.
        EXPECT_TRUE(Near(Matrix4x4::TRS(m.GetPosition(), m.rotation(), m.lossyScale()), m, 1e-4f));
        // With a negative scale the split is not unique: mirroring one axis equals mirroring
        // another plus a half turn. The parts are therefore compared for positive scales, and the
        // mirrored pose just has to rebuild.
        if (p.scale.x > 0 && p.scale.y > 0 && p.scale.z > 0) {
            EXPECT_TRUE(SameRotation(m.rotation(), q));
            EXPECT_TRUE(Near(m.lossyScale(), p.scale, 1e-5f));
        }
    }
}

TEST(Matrix4x4Test, RotateMatchesQuaternionRotation) {
    const Vector3 eulers[] = {{0, 90, 0}, {90, 0, 0}, {12, 250, -33}};
    for (const Vector3& e : eulers) {
        Quaternion q = Quaternion::Euler(e);
        // The three axes show each column of the rotation by itself, and the mixed vector checks
        // them together.
        for (const Vector3& v : {Vector3::right, Vector3::up, Vector3::forward, Vector3(1, 2, 3)}) {
            EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-5f));
        }
    }
}

TEST(Matrix4x4Test, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const float fov = 60, aspect = 2, nearPlane = 0.5f, farPlane = 200;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, nearPlane, farPlane);
    // MultiplyPoint divides by w, which is needed for a projection; MultiplyPoint3x4 would leave
    // that step out.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, nearPlane}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, farPlane}).z, 1.0f, 1e-4f);
    // Depth is not linear between the planes, so this value is checked to lie inside the range and
    // then reused below.
    float middle = p.MultiplyPoint({0, 0, 10}).z;
    EXPECT_GT(middle, -1.0f);
    EXPECT_LT(middle, 1.0f);

    // Clip w is the view depth, and the frustum edges land on the clip edges.
    Vector4 clip = p * Vector4(0, 0, 10, 1);
    EXPECT_NEAR(clip.w, 10.0f, 1e-5f);
    // Half the height seen at depth 10: the tangent of half the field of view, which is vertical,
    // times the depth. The aspect then widens it to the half width.
    float halfHeight = 10 * std::tan(fov * 0.5f * Mathf::Deg2Rad);
    EXPECT_TRUE(Near(p.MultiplyPoint({halfHeight * aspect, halfHeight, 10}), {1, 1, middle}, 1e-4f));
    EXPECT_TRUE(Near(p.MultiplyPoint({-halfHeight * aspect, -halfHeight, 10}), {-1, -1, middle}, 1e-4f));
}

TEST(Matrix4x4Test, OrthoMapsTheBoxToTheClipCube) {
    // The arguments are left, right, bottom, top, near and far.
    Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -1, 3, 0.5f, 10);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -1, 0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({6, 3, 10}), {1, 1, 1}));
    // This is the middle of the box: (-4 + 6) / 2 = 1, (-1 + 3) / 2 = 1 and (0.5 + 10) / 2 = 5.25.
    EXPECT_TRUE(Near(o.MultiplyPoint({1, 1, 5.25f}), {0, 0, 0}));
}

TEST(Matrix4x4Test, LookAtPlacesForwardOnTheTarget) {
    // The offset is (3, 4, 0), whose length is 5, so 5 units along forward end exactly on the
    // target.
    const Vector3 from{1, 2, 3}, to{4, 6, 3};
    Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(Near(m.GetPosition(), from));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::forward * 5.0f), to, 1e-4f));
    EXPECT_GT(m.MultiplyVector(Vector3::up).y, 0.0f);
    // The right axis must stay level, which means the view has no roll.
    EXPECT_NEAR(m.MultiplyVector(Vector3::right).y, 0.0f, 1e-5f);
    // The view matrix of a camera there sees the target straight ahead.
    EXPECT_TRUE(Near(m.inverse().MultiplyPoint3x4(to), {0, 0, 5}, 1e-4f));
}

TEST(Matrix4x4Test, RowsColumnsAndVector4) {
    Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
    // The translation sits in the last column, as for matrices that multiply a column vector on
    // their right.
    EXPECT_EQ(m.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 1));
    // With w = 1 the translation is added, giving (2, 3, 4).
    EXPECT_EQ(m * Vector4(1, 1, 1, 1), Vector4(2, 3, 4, 1));
    EXPECT_EQ(m * Vector4(Vector3::one, 0), Vector4(1, 1, 1, 0)); // directions are not moved

    m.SetColumn(1, {5, 6, 7, 8});
    m.SetRow(2, {9, 10, 11, 12});
    EXPECT_EQ(m(0, 1), 5.0f);
    EXPECT_EQ(m(3, 1), 8.0f);
    // Row 2 was set after column 1, so at their crossing the 7 has been replaced by 10.
    EXPECT_EQ(m(2, 1), 10.0f);
    // The array is indexed by row and then column, the same order as the call operator.
    EXPECT_EQ(m.m[2][3], 12.0f);
    EXPECT_THROW(m.GetColumn(4), std::out_of_range);

    // A default matrix is all zeros and not the identity, so a transform must start from identity
    // explicitly.
    EXPECT_TRUE(Near(Matrix4x4(), Matrix4x4::zero, 0.0f));
    // Being usable in static_assert requires the constant to be constexpr.
    static_assert(Matrix4x4::identity.m[3][3] == 1.0f && Matrix4x4::identity.m[0][1] == 0.0f);
}

} // namespace
} // namespace engine

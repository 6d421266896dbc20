/*
 * Builds transform and projection matrices, inverts them and takes them apart again. TRS starts
 * from Rotate and folds scale and position into it, and LookAt is a TRS with unit scale. The
 * determinant, the full inverse and the single inverse row share one set of 2x2 minors, computed
 * in double and narrowed to float at the end. rotation and lossyScale read the columns that TRS
 * wrote, so they rely on that layout.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// The callers run this before touching m, so a setter that throws leaves the matrix unchanged.
void CheckIndex(int index) {
    if (index < 0 || index > 3) throw std::out_of_range("Matrix4x4 row or column index must be 0 to 3");
}

} // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index);
    return {m[0][index], m[1][index], m[2][index], m[3][index]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index);
    return {m[index][0], m[index][1], m[index][2], m[index][3]};
}

void Matrix4x4::SetColumn(int index, const Vector4& column) {
    CheckIndex(index);
    m[0][index] = column.x;
    m[1][index] = column.y;
    m[2][index] = column.z;
    m[3][index] = column.w;
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    CheckIndex(index);
    m[index][0] = row.x;
    m[index][1] = row.y;
    m[index][2] = row.z;
    m[index][3] = row.w;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 result = identity;
    result.m[0][3] = offset.x;
    result.m[1][3] = offset.y;
    result.m[2][3] = offset.z;
    return result;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    // The formula below gives a pure rotation only for a unit quaternion; other lengths would
    // distort the result.
    Quaternion q = rotation.normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // For 90 degrees about z, zz and wz are both 0.5, so the first column becomes (0, 1, 0): the x
    // axis turns onto y.
    return {1.0f - 2.0f * (yy + zz),
            2.0f * (xy - wz),
            2.0f * (xz + wy),
            0.0f,
            2.0f * (xy + wz),
            1.0f - 2.0f * (xx + zz),
            2.0f * (yz - wx),
            0.0f,
            2.0f * (xz - wy),
            2.0f * (yz + wx),
            1.0f - 2.0f * (xx + yy),
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            1.0f};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 result = identity;
    result.m[0][0] = scale.x;
    result.m[1][1] = scale.y;
    result.m[2][2] = scale.z;
    return result;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // R * S scales each column of R; then the translation goes in the last column.
    Matrix4x4 result = Rotate(rotation);
    // With that 90 degree turn and scale (2, 1, 1), the first column (0, 1, 0) becomes (0, 2, 0),
    // so scaling happens along the object's own x axis.
    for (int row = 0; row < 3; ++row) {
        result.m[row][0] *= scale.x;
        result.m[row][1] *= scale.y;
        result.m[row][2] *= scale.z;
    }
    result.m[0][3] = position.x;
    result.m[1][3] = position.y;
    result.m[2][3] = position.z;
    return result;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float near, float far) {
    // The scale that puts the edge of the vertical field of view at 1: 90 degrees gives 1 / tan 45
    // = 1, and narrower angles give more.
    float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = far - near;
    // The last row copies view z into w. With near 1 and far 3 the third row is 2z - 3: z = 1
    // gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. near and far must differ, and aspect must not
    // be zero.
    return {
        f / aspect, 0.0f, 0.0f, 0.0f, 0.0f, f, 0.0f, 0.0f, 0.0f, 0.0f, (far + near) / depth, -2.0f * far * near / depth,
        0.0f,       0.0f, 1.0f, 0.0f};
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float near, float far) {
    float width = right - left;
    float height = top - bottom;
    float depth = far - near;
    // Each axis is scaled to a width of 2 and then shifted: left 0 and right 10 give 0.2x - 1. w
    // stays 1, so depth is linear here, unlike in Perspective.
    return {
        2.0f / width, 0.0f, 0.0f,         -(right + left) / width, 0.0f, 2.0f / height, 0.0f, -(top + bottom) / height,
        0.0f,         0.0f, 2.0f / depth, -(far + near) / depth,   0.0f, 0.0f,          0.0f, 1.0f};
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) result.m[row][col] = m[col][row];
    }
    return result;
}

namespace {

// The 2x2 minors of the top two rows (s) and the bottom two rows (c), from which the
// determinant and every cofactor of a 4x4 matrix are built. Double keeps the inverse
// accurate for the badly scaled matrices projections produce.
struct Minors {
    // Entries 0 to 5 of both arrays stand for the column pairs 01, 02, 03, 12, 13 and 23.
    // ComputeMinors and AdjugateRow both depend on this order.
    double s[6];
    double c[6];
    double determinant;
};

Minors ComputeMinors(const float (&a)[4][4]) {
    Minors r{};
    // Casting one factor makes the product double. Multiplying in float first would round before
    // the subtraction, where nearly equal products lose the most digits.
    r.s[0] = double(a[0][0]) * a[1][1] - double(a[1][0]) * a[0][1];
    r.s[1] = double(a[0][0]) * a[1][2] - double(a[1][0]) * a[0][2];
    r.s[2] = double(a[0][0]) * a[1][3] - double(a[1][0]) * a[0][3];
    r.s[3] = double(a[0][1]) * a[1][2] - double(a[1][1]) * a[0][2];
    r.s[4] = double(a[0][1]) * a[1][3] - double(a[1][1]) * a[0][3];
    r.s[5] = double(a[0][2]) * a[1][3] - double(a[1][2]) * a[0][3];
    r.c[5] = double(a[2][2]) * a[3][3] - double(a[3][2]) * a[2][3];
    r.c[4] = double(a[2][1]) * a[3][3] - double(a[3][1]) * a[2][3];
    r.c[3] = double(a[2][1]) * a[3][2] - double(a[3][1]) * a[2][2];
    r.c[2] = double(a[2][0]) * a[3][3] - double(a[3][0]) * a[2][3];
    r.c[1] = double(a[2][0]) * a[3][2] - double(a[3][0]) * a[2][2];
    r.c[0] = double(a[2][0]) * a[3][1] - double(a[3][0]) * a[2][1];
    // Each top minor is paired with the bottom minor of the other two columns, such as s[0] (01)
    // with c[5] (23). For the identity only that first term is nonzero, giving 1.
    r.determinant =
        r.s[0] * r.c[5] - r.s[1] * r.c[4] + r.s[2] * r.c[3] + r.s[3] * r.c[2] - r.s[4] * r.c[1] + r.s[5] * r.c[0];
    return r;
}

} // namespace

float Matrix4x4::determinant() const { return static_cast<float>(ComputeMinors(m).determinant); }

namespace {

// One row of the adjugate (the inverse times the determinant), from the minors.
void AdjugateRow(const float (&a)[4][4], const Minors& r, int row, double (&b)[4]) {
    const double* s = r.s;
    const double* c = r.c;
    // Row n of the adjugate leaves out column n of a. The first two entries use the bottom minors
    // c, the last two the top minors s.
    switch (row) {
    case 0:
        b[0] = a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3];
        b[1] = -a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3];
        b[2] = a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3];
        b[3] = -a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3];
        break;
    case 1:
        b[0] = -a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1];
        b[1] = a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1];
        b[2] = -a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1];
        b[3] = a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1];
        break;
    case 2:
        b[0] = a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0];
        b[1] = -a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0];
        b[2] = a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0];
        b[3] = -a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0];
        break;
    default:
        b[0] = -a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0];
        b[1] = a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0];
        b[2] = -a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0];
        b[3] = a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0];
        break;
    }
}

} // namespace

Matrix4x4 Matrix4x4::inverse() const {
    const Minors r = ComputeMinors(m);
    // Only an exact zero counts as singular, as when a scale axis is 0. A uniform scale of 0.001
    // has a determinant near 1e-9 and is still inverted.
    if (r.determinant == 0.0) return zero;
    const double k = 1.0 / r.determinant;
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        double b[4];
        AdjugateRow(m, r, row, b);
        for (int col = 0; col < 4; ++col) result.m[row][col] = static_cast<float>(b[col] * k);
    }
    return result;
}

// Uses the same minors and helper as inverse(), so the two must change together to keep their
// figures equal. On a camera's world matrix, row 2 dotted with (x, y, z, 1) gives the view depth
// of a world point.
Vector4 Matrix4x4::InverseRow(int index) const {
    CheckIndex(index);
    const Minors r = ComputeMinors(m);
    if (r.determinant == 0.0) return {0, 0, 0, 0};
    const double k = 1.0 / r.determinant;
    double b[4];
    AdjugateRow(m, r, index, b);
    return {static_cast<float>(b[0] * k), static_cast<float>(b[1] * k), static_cast<float>(b[2] * k),
            static_cast<float>(b[3] * k)};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 v = MultiplyPoint3x4(p);
    // For an affine matrix this is 1 and the divide changes nothing. It must not be 0, which for a
    // Perspective matrix means p.z must not be 0.
    float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    return v / w;
}

Quaternion Matrix4x4::rotation() const {
    // LookRotation rebuilds an orthonormal frame from the z and y columns, which also
    // copes with scaled and mirrored matrices.
    Vector3 forward{m[0][2], m[1][2], m[2][2]};
    // The x column is never read, so a mirror cannot show up here; lossyScale reports it on x to
    // match.
    Vector3 up{m[0][1], m[1][1], m[2][1]};
    return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::lossyScale() const {
    Vector3 x{m[0][0], m[1][0], m[2][0]};
    Vector3 y{m[0][1], m[1][1], m[2][1]};
    Vector3 z{m[0][2], m[1][2], m[2][2]};
    // This triple product is the determinant of the upper 3x3, negative when an odd number of axes
    // is flipped. A scale of (1, -2, 1) therefore reads back as (-1, 2, 1), with rotation()
    // supplying the half turn about z that makes up the difference.
    float mirror = Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f ? -1.0f : 1.0f;
    return {mirror * x.magnitude(), y.magnitude(), z.magnitude()};
}

// A w of 1 in v takes in the translation and 0 leaves it out. The resulting w is returned
// undivided, unlike in MultiplyPoint.
Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z + a.m[0][3] * v.w,
            a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z + a.m[1][3] * v.w,
            a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z + a.m[2][3] * v.w,
            a.m[3][0] * v.x + a.m[3][1] * v.y + a.m[3][2] * v.z + a.m[3][3] * v.w};
}

} // namespace engine

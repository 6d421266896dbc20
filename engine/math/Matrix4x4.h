#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// A 4x4 matrix stored row-major: m[row][col]. It acts on column vectors (p' = M * p),
// so the translation sits in the last column and A * B applies B first.
struct Matrix4x4 {
    float m[4][4] = {};

    // All zeros.
    constexpr Matrix4x4() = default;
    // The sixteen entries in reading order, row by row.
    constexpr Matrix4x4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                        float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

    static const Matrix4x4 identity, zero;

    // Unchecked element access.
    constexpr float& operator()(int row, int col) { return m[row][col]; }
    constexpr float operator()(int row, int col) const { return m[row][col]; }

    // Index 0 to 3; anything else throws std::out_of_range.
    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);

    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);

    // Projections. View space is left-handed and looks along +z (the same axes as the
    // world, so a view matrix is just the inverse of the camera's world matrix), unlike
    // OpenGL's -z. Clip space is OpenGL's: after the divide by w (= view z for
    // Perspective) x, y and z lie in [-1, 1], with z = near at -1 and z = far at +1.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float near, float far);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near, float far);
    // The world-from-object matrix of an object at from whose +z looks at to, its +y
    // as close to up as possible (the same choice as Quaternion::LookRotation).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    // The general inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    // Row 0 to 3 of inverse(), the same figures, for a caller that needs no other row (it
    // costs about half of the whole inverse). Anything else throws std::out_of_range.
    Vector4 InverseRow(int index) const;
    Matrix4x4 transpose() const;
    float determinant() const;

    // The full transform followed by the divide by w (for projections).
    Vector3 MultiplyPoint(const Vector3& point) const;
    // Affine transform: rotation, scale and translation, the bottom row ignored. Inline, as
    // every transform's point and direction conversions go through these two.
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    // Direction transform: the upper 3x3 only, no translation.
    Vector3 MultiplyVector(const Vector3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    // Decomposition of a TRS matrix. The rotation follows the z and y columns; a
    // mirrored matrix (negative determinant) reports its mirror as a negative x scale,
    // so TRS(GetPosition(), rotation(), lossyScale()) rebuilds it.
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
};

Vector4 operator*(const Matrix4x4& a, const Vector4& v);

inline Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Each entry is 0 + a[row][0]*b[0][col] + ... + a[row][3]*b[3][col], added in that order;
    // written a row at a time so the compiler makes the four columns of a row together. Inline:
    // every child transform's world matrix is one, made again each time its chain moves.
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        const float a0 = a.m[row][0], a1 = a.m[row][1], a2 = a.m[row][2], a3 = a.m[row][3];
        for (int col = 0; col < 4; ++col)
            result.m[row][col] = 0.0f + a0 * b.m[0][col] + a1 * b.m[1][col] + a2 * b.m[2][col] + a3 * b.m[3][col];
    }
    return result;
}

inline constexpr Matrix4x4 Matrix4x4::identity{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                               0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Matrix4x4 Matrix4x4::zero{};

} // namespace engine

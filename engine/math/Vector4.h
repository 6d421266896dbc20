/*
 * A four-float value type with componentwise arithmetic, most of it constexpr so that vectors can
 * be built and combined at compile time. The in-place operators change the vector itself, while
 * the free operators and static functions return a new one. Length, dot product and comparison use
 * all four components, so w counts as much as x, y and z. Conversions from Vector2 and Vector3 are
 * implicit, which lets those types be passed where a Vector4 is expected.
 */
#pragma once
#include <cmath>
#include <stdexcept>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// A four-component vector: homogeneous points, plane equations, shader parameters.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z), w(0.0f) {}
    // A point is Vector4(p, 1), a direction Vector4(d, 0).
    constexpr Vector4(const Vector3& v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
    // Implicit both ways: missing components are 0 on the way in, extra ones dropped on the way out.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}
    constexpr operator Vector3() const { return {x, y, z}; }
    constexpr operator Vector2() const { return {x, y}; }

    static const Vector4 zero, one;

    // Returns a reference, so v[3] = 1 sets w. An index outside 0 to 3 throws, and in a constant
    // expression it fails to compile instead.
    constexpr float& operator[](int i) {
        switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        }
        throw std::out_of_range("Vector4 index must be 0 to 3");
    }
    constexpr float operator[](int i) const {
        switch (i) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        }
        throw std::out_of_range("Vector4 index must be 0 to 3");
    }

    // Includes w: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25, so its magnitude is 5.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
    Vector4 normalized() const;
    void Normalize() { *this = normalized(); }
    constexpr void Scale(const Vector4& scale) {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
        w *= scale.w;
    }

    constexpr Vector4& operator+=(const Vector4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    // The factor is taken by value, so v *= v.x scales all four components by the old x.
    constexpr Vector4& operator*=(float f) {
        x *= f;
        y *= f;
        z *= f;
        w *= f;
        return *this;
    }
    constexpr Vector4& operator/=(float f) {
        x /= f;
        y /= f;
        z /= f;
        w /= f;
        return *this;
    }

    // With a plane (a, b, c, d) and a point whose w is 1 this is the plane equation: (0, 1, 0, -2)
    // and (5, 3, 0, 1) give 3 - 2 = 1.
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Works per component, so the result can mix both inputs: (1, 5, 0, 0) and (3, 2, 0, 0) give
    // (1, 2, 0, 0).
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }
    // t is clamped to [0, 1].
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
    // A t outside 0 to 1 extrapolates along the line: from 2 to 6 with t = 1.5 gives 2 + 4 * 1.5 =
    // 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    // Moves by at most maxDistanceDelta and lands exactly on the target when it is that close. A
    // negative step moves away from it.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // The normal need not be unit length, since the dot product is divided by its squared length:
    // (3, 4, 0, 0) onto (2, 0, 0, 0) scales by 6 / 4 and gives (3, 0, 0, 0).
    static Vector4 Project(const Vector4& v, const Vector4& onNormal);
};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float f) { return {v.x * f, v.y * f, v.z * f, v.w * f}; }
constexpr Vector4 operator*(float f, const Vector4& v) { return {v.x * f, v.y * f, v.z * f, v.w * f}; }
constexpr Vector4 operator/(const Vector4& v, float f) { return {v.x / f, v.y / f, v.z / f, v.w / f}; }
// Approximate: true when the difference is shorter than 1e-5.
constexpr bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 1e-10f; }

// Defined after the class because a constexpr object needs a complete type; inline lets many
// source files include the definition.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace engine

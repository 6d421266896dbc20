/*
 * Defines a 2D float vector whose simple arithmetic is constexpr and inline, while the longer
 * operations are only declared here. The member operators change the vector in place and return it
 * for chaining; the free operators and static functions build new values. Lengths build on
 * sqrMagnitude(), and Normalize() is normalized() written back. The named constants are declared
 * inside the struct and defined after it, because the type must be complete before a constexpr
 * object of it can exist.
 */
#pragma once
#include <cmath>
#include <stdexcept>

namespace engine {

// A 2D vector or point (x right, y up).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static const Vector2 zero, one, up, down, left, right;

    // Returns a reference, so v[1] = 3 writes y. An index other than 0 or 1 throws; in a constant
    // expression it fails to compile instead.
    constexpr float& operator[](int i) {
        switch (i) {
        case 0: return x;
        case 1: return y;
        }
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }
    constexpr float operator[](int i) const {
        switch (i) {
        case 0: return x;
        case 1: return y;
        }
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }

    // Needs no square root, so comparing lengths through squares is cheaper: (3, 4) gives 25, to
    // be compared with the limit squared.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
    Vector2 normalized() const;
    // A vector too short to have a usable direction becomes zero rather than NaN.
    void Normalize() { *this = normalized(); }
    // Multiplies this vector component-wise by scale.
    constexpr void Scale(const Vector2& scale) {
        x *= scale.x;
        y *= scale.y;
    }

    constexpr Vector2& operator+=(const Vector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    // f is taken by value, so v *= v.x scales both components by the original x.
    constexpr Vector2& operator*=(float f) {
        x *= f;
        y *= f;
        return *this;
    }
    // f must be non-zero; floating-point division by zero gives infinities or NaN and does not
    // throw.
    constexpr Vector2& operator/=(float f) {
        x /= f;
        y /= f;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b);
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    // Max of the same pair gives (3, 5).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // t is clamped to [0, 1].
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
    // t outside [0, 1] extrapolates: from (0, 0) to (2, 4), t = 1.5 gives (3, 6).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Lands exactly on target once it is within maxDistanceDelta; a negative delta moves away from
    // it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    // Unsigned angle in degrees, in [0, 180]; 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to);
    // Angle in degrees, positive when to is counter-clockwise from from.
    static float SignedAngle(const Vector2& from, const Vector2& to);
    // normal must be unit length, since its length enters the result squared: (1, -1) off (0, 1)
    // gives (1, 1).
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
    // Shortens v to maxLength while keeping its direction; shorter vectors come back unchanged.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // See Mathf::SmoothDamp; applied to the vector as a whole.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    // Same smoothing without a speed limit.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                              float deltaTime);
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float f) { return {v.x * f, v.y * f}; }
constexpr Vector2 operator*(float f, const Vector2& v) { return {v.x * f, v.y * f}; }
constexpr Vector2 operator/(const Vector2& v, float f) { return {v.x / f, v.y / f}; }
// Approximate: true when the difference is shorter than 1e-5.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 1e-10f; }

// inline lets each source file that includes this header share one definition of the constant.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};

} // namespace engine

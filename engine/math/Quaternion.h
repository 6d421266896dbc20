#pragma once
#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion. Angles are in degrees; a positive angle about an
// axis turns clockwise when looking along the axis (left-handed), so a turn of 90
// about up takes forward to right.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The default is the identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    // Rotation by z degrees about z, then x about x, then y about y: qy * qx * qz.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
    // The angles Euler would take to build this rotation, each in [0, 360).
    // At x = 90 or 270 only y - z or y + z is defined; z is then reported as 0.
    Vector3 eulerAngles() const;

    // Identity for a zero axis.
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // angle in [0, 360]; the axis is right for the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // The rotation with these orthonormal axes as its right, up and forward.
    static Quaternion FromAxes(const Vector3& right, const Vector3& up, const Vector3& forward);
    // The rotation whose forward (+z) points along forward and whose up (+y) is as close
    // to up as possible. A zero forward gives the identity. When forward is parallel to
    // up, the result is the shortest turn from world forward to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // The shortest rotation taking the direction from to the direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static Quaternion Inverse(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees of the rotation from a to b, in [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);

    // Interpolations take the short way round; Lerp and Slerp clamp t to [0, 1].
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta, never overshooting.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // this = this * rotation: applies rotation first, in the object's own frame.
    constexpr Quaternion& operator*=(const Quaternion& rotation);

    // Unit length; the identity when the quaternion is (near) zero. Inline (below): every
    // rotation write normalizes.
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }
};

// Composition: the result applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Quaternion& Quaternion::operator*=(const Quaternion& rotation) {
    *this = *this * rotation;
    return *this;
}

// Rotates v by the (unit) quaternion q.
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + w*t + u x t with u = q.xyz and t = 2 u x v: q v q* without building a matrix.
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}

// Approximate: the same rotation within about 0.16 degrees (q and -q are equal).
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
    float dot = Quaternion::Dot(a, b);
    return (dot < 0.0f ? -dot : dot) > 1.0f - 1e-6f;
}

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

inline Quaternion Quaternion::normalized() const {
    float length = std::sqrt(Dot(*this, *this));
    if (length <= Mathf::Epsilon) return identity;
    return {x / length, y / length, z / length, w / length};
}

} // namespace engine

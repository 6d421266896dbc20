/*
 * Measures, projects, turns and smooths 3D vectors. Slerp splits its inputs into direction and
 * length, blends each separately and multiplies them back together. SignedAngle adds a sign to
 * Angle, and ProjectOnPlane removes what Project finds. SmoothDamp keeps its motion in the
 * caller's velocity, which must be passed back unchanged on the next call for the movement to stay
 * continuous.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Mathf.h"

namespace engine {

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    // A near-zero vector has no direction to turn, so blend in a straight line.
    if (lengthA <= 1e-5f || lengthB <= 1e-5f) return LerpUnclamped(a, b, t);

    Vector3 dirA = a / lengthA;
    Vector3 dirB = b / lengthB;
    float angle = Angle(dirA, dirB) * Mathf::Deg2Rad;
    // Lengths blend apart from directions: (2, 0, 0) to (0, 4, 0) at t = 0.5 turns 45 degrees with
    // length 3, giving about (2.12, 2.12, 0).
    float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    // Nearly parallel directions leave too small a perpendicular part to normalize, so a straight
    // blend replaces the turn.
    if (angle < 1e-5f) return LerpUnclamped(dirA, dirB, t).normalized() * length;

    // Turn dirA in the plane it shares with dirB; opposite vectors pick any perpendicular.
    Vector3 towardB = dirB - dirA * Dot(dirA, dirB);
    if (towardB.sqrMagnitude() < 1e-10f) {
        // The cross product with right vanishes when dirA lies along right, hence the second try
        // with up. Turning from right to left therefore passes through forward.
        towardB = Cross(dirA, right);
        if (towardB.sqrMagnitude() < 1e-10f) towardB = Cross(dirA, up);
    }
    // dirA and towardB are now perpendicular unit vectors, so the cosine and sine mix below stays
    // unit length.
    towardB.Normalize();
    float turned = angle * t;
    return (dirA * std::cos(turned) + towardB * std::sin(turned)) * length;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float distance = toTarget.magnitude();
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + toTarget / distance * maxDistanceDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // atan2 of |cross| and dot stays accurate for tiny angles, where acos does not.
    float cross = Cross(from, to).magnitude();
    float dot = Dot(from, to);
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    // Both arguments carry the factor |from| * |to|, which cancels, so the inputs need not be
    // normalized.
    return std::atan2(cross, dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // axis only picks the sign; the angle is still measured in the plane of from and to, not
    // around axis.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < Mathf::Epsilon) return zero;
    // Dividing by the squared length cancels the normal's length: (3, 4, 0) onto (2, 0, 0) is 6 /
    // 4 = 1.5 times the normal, or (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

// A zero normal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    if (deltaTime <= 0.0f) return current;

    // Same spring as Mathf::SmoothDamp, with the speed limit on the vector's length.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 originalTarget = target;
    // Limiting the offset limits the speed: maxSpeed 10 with smoothTime 0.5 lets the spring see at
    // most 5 units. An infinite maxSpeed leaves the offset whole.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // Equals target unless the offset was shortened; then it is a nearer point on the same line.
    Vector3 clampedTarget = current - change;

    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;

    // The test uses the real target, not the clamped one, so a speed-limited step is not mistaken
    // for an overshoot.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero;
    }
    return output;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
}

} // namespace engine

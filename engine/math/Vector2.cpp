/*
 * Measures, steps, mirrors and smooths 2D vectors, returning results by value. The one state
 * carried between calls is the velocity SmoothDamp updates through its reference, so the caller
 * keeps one per smoothed vector. That spring limits its offset with ClampMagnitude, which in turn
 * relies on normalized().
 */
#include "engine/math/Vector2.h"

#include "engine/math/Mathf.h"

namespace engine {

Vector2 Vector2::normalized() const {
    float length = magnitude();
    // A NaN length fails this test too and gives zero.
    if (length > 1e-5f) return *this / length;
    return zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 toTarget = target - current;
    float distance = toTarget.magnitude();
    // The zero test matters for a negative maxDistanceDelta, where the first test fails and the
    // division below would be 0 / 0.
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + toTarget / distance * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    // atan2 of |cross| and dot stays accurate for tiny angles, where acos does not.
    float cross = from.x * to.y - from.y * to.x;
    float dot = Dot(from, to);
    // Without this, a dot of -0 would make atan2 return 180 degrees for a zero vector.
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    return std::atan2(Mathf::Abs(cross), dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    float cross = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Mathf::Sign(cross);
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    if (v.sqrMagnitude() > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // velocity is left untouched, so a paused frame does not disturb the motion.
    if (deltaTime <= 0.0f) return current;

    // Same spring as Mathf::SmoothDamp, with the speed limit on the vector's length.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector2 originalTarget = target;
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector2 clampedTarget = current - change;

    // Must precede the velocity update, as it needs the old velocity.
    Vector2 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector2 output = clampedTarget + (change + temp) * decay;

    // A positive dot means output has passed the target; snap to it and stop.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero;
    }
    return output;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime,
                            float deltaTime) {
    return SmoothDamp(current, target, velocity, smoothTime, Mathf::Infinity, deltaTime);
}

} // namespace engine

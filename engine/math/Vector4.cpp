/*
 * Vector4 operations that need a square root or Mathf. A near-zero length or a zero distance
 * returns zero or the target instead of dividing by it.
 */
#include "engine/math/Vector4.h"

#include "engine/math/Mathf.h"

namespace engine {

Vector4 Vector4::normalized() const {
    float length = magnitude();
    if (length > 1e-5f) return *this / length;
    return zero;
}

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    Vector4 toTarget = target - current;
    float distance = toTarget.magnitude();
    // Catches the last step, so a move cannot overshoot, and a zero distance, which a negative
    // step would otherwise divide by.
    if (distance <= maxDistanceDelta || distance == 0.0f) return target;
    return current + toTarget / distance * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < Mathf::Epsilon) return zero;
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

} // namespace engine

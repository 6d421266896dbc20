/*
 * Implements the scalar helpers that are more than a one-line formula: wrapping, angles, stepping,
 * damping and powers of two. Repeat is the base of the periodic ones: DeltaAngle uses it to find
 * the short way round, and LerpAngle and MoveTowardsAngle build on that. SmoothDamp needs memory
 * between calls, which the caller holds in velocity.
 */
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// The first of several equal values wins. A NaN in first place stays the result, since no
// comparison with it succeeds; a later NaN is skipped.
template <typename T, typename Better>
T Pick(std::initializer_list<T> values, Better better) {
    if (values.size() == 0) return T{};
    T result = *values.begin();
    for (T v : values) {
        if (better(v, result)) result = v;
    }
    return result;
}

} // namespace

float Mathf::Min(std::initializer_list<float> values) {
    return Pick(values, [](float a, float b) { return a < b; });
}

int Mathf::Min(std::initializer_list<int> values) {
    return Pick(values, [](int a, int b) { return a < b; });
}

float Mathf::Max(std::initializer_list<float> values) {
    return Pick(values, [](float a, float b) { return a > b; });
}

int Mathf::Max(std::initializer_list<int> values) {
    return Pick(values, [](int a, int b) { return a > b; });
}

float Mathf::Repeat(float t, float length) {
    // The clamp catches rounding that would land a hair outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    // With length 3, t = 5 wraps to 5 within [0, 6], then 3 - |5 - 3| = 1, on the way back down.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Stepping towards current + delta takes the short way but does not wrap: 358 towards 10 by 5
    // gives 363.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (deltaTime <= 0.0f) return current;

    // Critically damped spring with the exponential decay approximated by a
    // polynomial; stable for any step size.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    float originalTarget = target;
    // Limits how far behind the target the spring can act, and so its speed. An infinite maxSpeed
    // makes the clamp do nothing.
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

bool Mathf::Approximately(float a, float b) { return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f); }

int Mathf::NextPowerOfTwo(int value) {
    constexpr int largest = 1 << 30;
    // Must come before the loop, as doubling past 2^30 would overflow int.
    if (value >= largest) return largest;
    int power = 1;
    while (power < value) power <<= 1;
    return power;
}

int Mathf::ClosestPowerOfTwo(int value) {
    int next = NextPowerOfTwo(value);
    int previous = next >> 1;
    // For 5 the distances are 1 to 4 and 3 to 8, so 4 wins. For 1, previous is 0 and is ruled out.
    if (previous > 0 && value - previous < next - value) return previous;
    return next;
}

} // namespace engine

#pragma once
#include <cmath>
#include <concepts>
#include <initializer_list>
#include <limits>

namespace engine {

// Scalar helpers for gameplay code. Angles are in degrees except for the
// trigonometric wrappers (Sin ... Atan2), which take and return radians like <cmath>.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive normal float: "anything above zero" in comparisons.
    static constexpr float Epsilon = 1.17549435e-38f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // The int overloads are templates that only match when every argument is an int,
    // so mixed calls such as Clamp(speed, 0, 100) pick the float version instead of
    // being ambiguous.
    static constexpr float Abs(float f) { return f < 0.0f ? -f : f; }
    template <std::same_as<int> Int>
    static constexpr int Abs(Int i) {
        return i < 0 ? -i : i;
    }

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    template <std::same_as<int> Int>
    static constexpr int Min(Int a, Int b) {
        return a < b ? a : b;
    }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    template <std::same_as<int> Int>
    static constexpr int Max(Int a, Int b) {
        return a > b ? a : b;
    }
    // An empty list gives 0.
    static float Min(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static float Max(std::initializer_list<float> values);
    static int Max(std::initializer_list<int> values);

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    template <std::same_as<int> Int>
    static constexpr int Clamp(Int value, Int min, Int max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    // t is clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Like Lerp, but goes the short way round when the angles wrap at 360.
    static float LerpAngle(float a, float b, float t);
    // Shortest signed difference target - current, in [-180, 180].
    static float DeltaAngle(float current, float target);

    // Steps current towards target by at most maxDelta, never overshooting.
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);

    // Critically damped spring towards target; velocity is carried between calls.
    // A deltaTime of zero or less leaves current and velocity unchanged.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // The same without a speed limit (maxSpeed = Infinity).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, velocity, smoothTime, Infinity, deltaTime);
    }
    // Hermite interpolation between from and to, t clamped to [0, 1].
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    // Wraps t into [0, length].
    static float Repeat(float t, float length);
    // Bounces t back and forth between 0 and length.
    static float PingPong(float t, float length);

    // 1 for zero and positive values, -1 for negative ones.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    // Equal within a relative tolerance of 1e-6 (and a tiny absolute one near zero).
    static bool Approximately(float a, float b);

    // Round and RoundToInt round halves to the nearest even number (2.5 -> 2, 3.5 -> 4).
    static float Round(float f) { return std::nearbyint(f); }
    static int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }

    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    static constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // Smallest power of two >= value; 1 for values <= 1. Saturates at 2^30.
    static int NextPowerOfTwo(int value);
    // Nearest power of two; ties go to the larger one (3 -> 4).
    static int ClosestPowerOfTwo(int value);
};

} // namespace engine

/*
 * Converts float colours to bytes and blends byte colours, working in float and rounding once at
 * the end.
 */
#include "engine/math/Color32.h"

#include "engine/math/Mathf.h"

namespace engine {

namespace {

std::uint8_t ToByte(float value) {
    if (!(value > 0.0f)) return 0; // also NaN, which must not reach the int conversion
    // Clamping before scaling keeps the result within 0 to 255, so the cast cannot wrap: 1.5 gives
    // 255.
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(value) * 255.0f));
}

std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::LerpUnclamped(from, to, t)));
}

} // namespace

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(const Color32& from, const Color32& to, float t) {
    t = Mathf::Clamp01(t);
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t), LerpByte(from.a, to.a, t)};
}

} // namespace engine

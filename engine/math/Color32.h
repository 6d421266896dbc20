#pragma once
#include <cstdint>

#include "engine/math/Color.h"

namespace engine {

// An RGBA colour with one byte per component, as stored in textures and vertex colours.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r(r), g(g), b(b), a(a) {}
    // Each component clamped to [0, 1], scaled to 255 and rounded (halves to even).
    Color32(const Color& c);
    // Each component divided by 255.
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    // Per component, rounded to the nearest byte; t is clamped to [0, 1].
    static Color32 Lerp(const Color32& from, const Color32& to, float t);
};

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

} // namespace engine

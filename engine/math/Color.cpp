/*
 * Blends colours and converts between RGB and hue, saturation and value. Both conversions measure
 * hue in sixths of a circle, with red at 0, green at 2 and blue at 4, so the hue from RGBToHSV can
 * go straight into HSVToRGB.
 */
#include "engine/math/Color.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::HSVToRGB(float h, float s, float v) {
    // Six sectors of the hue circle; f is how far into the current one h lies.
    float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    int i = static_cast<int>(std::floor(sector));
    float f = sector - static_cast<float>(i);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    // Repeat can return exactly 1, which makes i 6; the modulo brings it back to red's sector.
    switch (i % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

void Color::RGBToHSV(const Color& color, float& h, float& s, float& v) {
    float max = Mathf::Max({color.r, color.g, color.b});
    float min = Mathf::Min({color.r, color.g, color.b});
    float range = max - min;
    v = max;
    s = max > 0.0f ? range / max : 0.0f;
    if (range <= 0.0f) {
        h = 0.0f;
        return;
    }
    if (max == color.r) {
        h = (color.g - color.b) / range;
    } else if (max == color.g) {
        h = 2.0f + (color.b - color.r) / range;
    } else {
        h = 4.0f + (color.r - color.g) / range;
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps to
    // 0.917.
    if (h < 0.0f) h += 1.0f;
}

} // namespace engine

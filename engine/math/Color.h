/*
 * Holds a float RGBA colour with component-wise arithmetic, tolerant equality and a set of named
 * constants. Nothing here clamps, so sums and products may leave [0, 1] and stay that way until a
 * caller limits them. Arithmetic treats alpha like the other three components. Most of it is
 * constexpr, so colours can be built and combined at compile time, while the clamped blend and the
 * hue conversions are ordinary functions.
 */
#pragma once
#include <stdexcept>

namespace engine {

// A linear RGBA colour with float components, normally in [0, 1].
struct Color {
    // All four start at 0, so a default-constructed colour equals clear, not black, whose alpha is
    // 1.
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Opaque.
    constexpr Color(float r, float g, float b) : r(r), g(g), b(b), a(1.0f) {}

    // Opaque except clear; yellow is the warm (1, 235/255, 4/255) gameplay code expects.
    static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

    // Returns a reference, so c[3] = 0.5f writes alpha. An index outside 0 to 3 throws at run time
    // and fails to compile in a constant expression.
    constexpr float& operator[](int i) {
        switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        }
        throw std::out_of_range("Color index must be 0 to 3");
    }
    constexpr float operator[](int i) const {
        switch (i) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        }
        throw std::out_of_range("Color index must be 0 to 3");
    }

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is left out: (0.2, 0.7, 0.4, 1) gives 0.7.
    constexpr float maxColorComponent() const {
        float m = r > g ? r : g;
        return m > b ? m : b;
    }

    // t is clamped to [0, 1].
    static Color Lerp(const Color& a, const Color& b, float t);
    // A t outside [0, 1] extrapolates: from 0.2 to 0.6 at t = 1.5 gives 0.8. Lerp clamps t and
    // then comes here.
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    // Hue, saturation and value all in [0, 1] (a hue of 1 is red again); the result is opaque.
    static Color HSVToRGB(float h, float s, float v);
    // Alpha is ignored. Grays have hue 0, black has saturation 0.
    static void RGBToHSV(const Color& color, float& h, float& s, float& v);

    constexpr Color& operator+=(const Color& c) {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& c) {
        r -= c.r;
        g -= c.g;
        b -= c.b;
        a -= c.a;
        return *this;
    }
    constexpr Color& operator*=(const Color& c) {
        r *= c.r;
        g *= c.g;
        b *= c.b;
        a *= c.a;
        return *this;
    }
    // Alpha is scaled too, so white * 0.5f is half transparent as well as gray. To dim a colour
    // and keep it opaque, restore a afterwards.
    constexpr Color& operator*=(float f) {
        r *= f;
        g *= f;
        b *= f;
        a *= f;
        return *this;
    }
    // Divides alpha as well; f must not be zero.
    constexpr Color& operator/=(float f) {
        r /= f;
        g /= f;
        b /= f;
        a /= f;
        return *this;
    }
};

// Alphas add up too: red + green is (1, 1, 0, 2).
constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Component-wise: tinting.
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
constexpr Color operator*(float f, const Color& c) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
constexpr Color operator/(const Color& c, float f) { return {c.r / f, c.g / f, c.b / f, c.a / f}; }
// Approximate: every component within 1e-6.
constexpr bool operator==(const Color& x, const Color& y) {
    // A NaN component makes this false, so a colour holding one does not even equal itself.
    auto near = [](float p, float q) { return (p > q ? p - q : q - p) <= 1e-6f; };
    return near(x.r, y.r) && near(x.g, y.g) && near(x.b, y.b) && near(x.a, y.a);
}

// The constants are defined after the class because Color is still incomplete inside its own body.
// Being inline, they can sit in a header that several source files include.
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace engine

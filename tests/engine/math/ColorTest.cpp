/*
 * Checks the float Color and the byte Color32, along with the conversions between them and to and
 * from HSV. Colors that pass through HSV are compared within a small tolerance, while bytes must
 * match exactly. Byte results also pin the rounding rule, in which a half goes to the even number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

TEST(ColorTest, DefaultsAndConstants) {
    EXPECT_EQ(Color(), Color(0, 0, 0, 0));
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color::black, Color(0, 0, 0, 1));
    // Leaving out alpha gives an opaque color, unlike the default constructor, whose alpha is 0.
    EXPECT_EQ(Color(0.2f, 0.3f, 0.4f).a, 1.0f);
    EXPECT_EQ(Color::gray, Color::grey);
}

TEST(ColorTest, HSVToRGBKnownColors) {
    struct Case {
        float h, s, v;
        Color rgb;
    };
    // Hue runs from 0 to 1 around the color circle, so 0 and 1 both give red. With saturation 0
    // the hue has no effect, and with value 0 the result is black.
    const Case cases[] = {
        {0, 1, 1, Color::red},
        {1.0f / 3, 1, 1, Color::green},
        {2.0f / 3, 1, 1, Color::blue},
        {1, 1, 1, Color::red},
        {1.0f / 6, 1, 1, {1, 1, 0}},
        {0.5f, 0.5f, 1, {0.5f, 1, 1}},
        {0.7f, 0, 0.25f, {0.25f, 0.25f, 0.25f}},
        {0.3f, 1, 0, Color::black},
    };
    for (const Case& c : cases) {
        Color rgb = Color::HSVToRGB(c.h, c.s, c.v);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-5f) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(ColorTest, HSVRoundTrip) {
    const Color colors[] = {
        Color::red,         Color::green,       Color::blue,        Color::magenta,       {1, 1, 0},
        {0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.5f}, {0.3f, 0.8f, 0.1f}, {0.05f, 0.5f, 0.45f}, {1, 0, 0.001f}};
    for (const Color& c : colors) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0.0f);
        // Hue 1 would repeat hue 0, so RGBToHSV has to stay below it.
        EXPECT_LT(h, 1.0f);
        Color back = Color::HSVToRGB(h, s, v);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c[i], 1e-5f) << ::testing::PrintToString(c);
    }

    // Grays have no hue or saturation.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV({0.4f, 0.4f, 0.4f, 1}, h, s, v);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(v, 0.4f);
    // For black, the hue in h is left unchecked; saturation must be 0 although the maximum
    // channel, a natural divisor, is 0.
    Color::RGBToHSV(Color::black, h, s, v);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(ColorTest, ArithmeticLerpAndGrayscale) {
    EXPECT_EQ(Color(0.5f, 1, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.2f, 0.5f));
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0.8f) * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Color(0.2f, 0.4f, 0.6f, 0.8f) / 2.0f, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
    // Alpha is extrapolated like the other channels: 0 + 0.5 * 2 = 1.
    EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color(0.5f, 0.5f, 0.5f, 0.5f), 2.0f), Color(1, 1, 1, 1));
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    // Pure green shows its weight in the grayscale sum directly.
    EXPECT_NEAR(Color::green.grayscale(), 0.587f, 1e-6f);
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.5f, 0.5f, 0.5001f, 1));
}

TEST(Color32Test, ConvertsFromColorByClampingAndRounding) {
    struct Case {
        Color color;
        Color32 bytes;
    };
    // Channels are clamped, scaled by 255 and rounded: 0.2 gives 51, 0.0019 gives 0.48 and so 0,
    // and 0.999 gives 254.7 and so 255. A NaN channel becomes 0.
    const Case cases[] = {
        {Color::white, {255, 255, 255, 255}},
        {Color::clear, {0, 0, 0, 0}},
        {{0.5f, 0.2f, -1, 2}, {128, 51, 0, 255}}, // 127.5 goes to the even 128
        {{1.0f / 255, 254.6f / 255, 0.0019f, 0.999f}, {1, 255, 0, 255}},
        {{NAN, 0, 0, 1}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(Color32(c.color), c.bytes) << ::testing::PrintToString(c.color);
}

TEST(Color32Test, EveryByteSurvivesTheRoundTrip) {
    for (int i = 0; i < 256; ++i) {
        auto b = static_cast<std::uint8_t>(i);
        Color32 bytes{b, b, b, b};
        Color color = bytes;
        EXPECT_NEAR(color.r, static_cast<float>(i) / 255.0f, 1e-7f);
        // Dividing by 255 and rounding back must restore the same byte, or repeated conversion
        // would make colors drift.
        ASSERT_EQ(Color32(color), bytes);
    }
}

TEST(Color32Test, LerpClampsAndRounds) {
    Color32 a{0, 100, 255, 255}, b{255, 200, 0, 0};
    // The midpoint of 0 and 255 is 127.5, which rounds to 128 in either direction; 100 and 200
    // meet at 150.
    EXPECT_EQ(Color32::Lerp(a, b, 0.5f), Color32(128, 150, 128, 128));
    EXPECT_EQ(Color32::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Color32::Lerp(a, b, 5.0f), b);
}

} // namespace
} // namespace engine

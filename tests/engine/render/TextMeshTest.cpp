/*
 * Checks that text is measured from the font's own numbers: a text mesh is as wide as the summed
 * advances of its widest line and as high as its line count times the line height, both scaled by
 * the character size and a tenth. The first test takes its expected values from the font in use,
 * so it doesn't depend on which one that is, while the built-in font's test pins exact advances.
 * The UTF-8 test needs no engine and so does without the fixture.
 */
#include "engine/render/TextMesh.h"
#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "tests/support/EngineFixture.h"

#include <filesystem>

using namespace engine;

namespace {

// EXPECT, not ASSERT: a fatal assertion can't leave a function that returns a value. A character
// the font lacks fails the test, and the sum goes on.
float SumOfAdvances(const Font& font, const std::u32string& text, int size, FontStyle style) {
    float sum = 0;
    for (char32_t ch : text) {
        CharacterInfo info;
        EXPECT_TRUE(font.GetCharacterInfo(ch, size, style, info)) << static_cast<int>(ch);
        sum += static_cast<float>(info.advance);
    }
    return sum;
}

class TextMeshTest : public EngineTest {};

} // namespace

TEST_F(TextMeshTest, WidthIsTheSumOfAdvancesTimesCharacterSizeTimesATenth) {
    auto* plate = GameObject::Create("plate")->AddComponent<TextMesh>();
    plate->set_text("A 123");
    plate->set_fontSize(40);
    plate->set_characterSize(0.25f);
    // One font pixel is 0.25 × 0.1 = 0.025 units, the factor in the height below too.
    const float expected = SumOfAdvances(*plate->font(), U"A 123", 40, FontStyle::Normal) * 0.25f * 0.1f;
    EXPECT_GT(expected, 0);
    EXPECT_FLOAT_EQ(plate->width(), expected);

    // The widest line counts; every line adds to the height.
    plate->set_text("A\nA 123\n1");
    EXPECT_FLOAT_EQ(plate->width(), expected);
    EXPECT_EQ(plate->LineWidths().size(), 3u);
    EXPECT_FLOAT_EQ(plate->height(), 3 * plate->font()->lineHeight(40) * 0.025f);

    // The anchor places the block around the origin.
    plate->set_anchor(TextAnchor::MiddleCenter);
    Rect box = plate->LocalRect();
    EXPECT_FLOAT_EQ(box.center().x, 0);
    EXPECT_FLOAT_EQ(box.center().y, 0);
    plate->set_anchor(TextAnchor::UpperLeft);
    EXPECT_FLOAT_EQ(plate->LocalRect().xMin(), 0);
    EXPECT_FLOAT_EQ(plate->LocalRect().yMax(), 0);
}

TEST_F(TextMeshTest, BuiltinFontAdvancesAreFixed) {
    auto font = Font::Builtin();
    EXPECT_FALSE(font->dynamic());
    struct Case {
        char32_t ch;
        int size;
        int advance;
    };
    const Case cases[] = {{U'A', 100, 67}, {U'i', 100, 22}, {U' ', 10, 3}, {U'W', 20, 19},
                          {U'中', 30, 30}, {U'é', 100, 56}, {U'1', 0, 9}}; // size 0: the font's 16
    for (const Case& c : cases) {
        CharacterInfo info;
        ASSERT_TRUE(font->GetCharacterInfo(c.ch, c.size, FontStyle::Bold, info));
        EXPECT_EQ(info.advance, c.advance) << static_cast<int>(c.ch);
        EXPECT_EQ(info.style, FontStyle::Bold);
    }

    auto* label = GameObject::Create("label")->AddComponent<TextMesh>();
    label->set_font(font);
    label->set_text("中文AA");
    label->set_fontSize(100);
    // Relies on a default character size of 1: 334 font pixels make 33.4 units.
    EXPECT_FLOAT_EQ(label->width(), (100 + 100 + 67 + 67) * 0.1f);
    label->set_font(nullptr);
    EXPECT_EQ(label->font(), Font::Default());
}

TEST_F(TextMeshTest, SystemFontGivesItsOwnMetricsWhenInstalled) {
    // Skipping returns from the test, so the assertions below run only with the font file present.
    if (!std::filesystem::exists(Font::kSystemFontFile)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    auto font = Font::Default();
    ASSERT_TRUE(font->dynamic());
    CharacterInfo wide, narrow;
    ASSERT_TRUE(font->GetCharacterInfo(U'中', 32, FontStyle::Normal, wide));
    ASSERT_TRUE(font->GetCharacterInfo(U'i', 32, FontStyle::Normal, narrow));
    EXPECT_GT(wide.advance, narrow.advance);
    EXPECT_GT(wide.glyphWidth(), 0);
    EXPECT_GT(font->lineHeight(32), 32);
}

TEST(Font, DecodesUtf8AndReplacesBrokenBytes) {
    EXPECT_EQ(Font::DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), (std::u32string{U'a', 0xE9, 0x4E2D, 0x1F600}));
    // A sequence cut short gives one U+FFFD for each of its bytes, not one for the whole.
    EXPECT_EQ(Font::DecodeUtf8("a\xE4\xB8"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    // The literal is split because b is a hex digit: unsplit, it would be read as part of the
    // escape.
    EXPECT_EQ(Font::DecodeUtf8("\xFF"
                               "b"),
              (std::u32string{0xFFFD, U'b'}));
}

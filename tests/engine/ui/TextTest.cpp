/*
 * Checks how rich text is parsed into styled spans, escaped and measured, and how a Text widget
 * uses the result. The RichText tests call the static functions directly and need no scene. The
 * Text_ tests build a widget under the fixture's canvas, then read its visible text, draw list,
 * clicks and preferred sizes. The link test ties the two halves together: markup becomes text runs
 * in the draw list, and the rect of a run gives the screen point to click.
 */
#include "engine/ui/Text.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIDrawList.h"
#include "tests/engine/ui/UITestFixture.h"

using namespace engine;

namespace {

TEST(RichText, ParsesStylesLinksAndEntities) {
    // A span ends where the style changes, so this gives seven: a, b, c, d, e, f and the tail. The
    // two entities decode inside the tail, which stays one span.
    auto spans =
        RichText::Parse("a<b>b<i>c</i></b><color=#ff0000>d</color><size=30>e</size><a href=garage>f</a>&lt;g&amp;");
    ASSERT_EQ(spans.size(), 7u);
    EXPECT_EQ(spans[0].text, "a");
    EXPECT_TRUE(spans[1].bold && !spans[1].italic);
    EXPECT_TRUE(spans[2].bold && spans[2].italic);
    EXPECT_TRUE(spans[3].hasColor);
    EXPECT_EQ(spans[3].color, Color::red);
    EXPECT_EQ(spans[4].size, 30);
    EXPECT_EQ(spans[5].link, "garage");
    EXPECT_EQ(spans[6].text, "<g&");
    EXPECT_EQ(spans[6].link, "");

    // Quoted hrefs, upper-case tags, colour names and alpha.
    auto q = RichText::Parse("<A HREF=\"rival 7\">x</A><color=yellow>y</color><color=#00ff0080>z</color>");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].link, "rival 7");
    EXPECT_EQ(q[1].color, Color(1, 1, 0));
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255.
    EXPECT_NEAR(q[2].color.a, 128.0f / 255, 1e-6f);
}

TEST(RichText, WhatIsNotMarkupStaysText) {
    const char* cases[][2] = {
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<foo>bar</foo>", "<foo>bar</foo>"}, // unknown tags
        {"<color=nonsense>x</color>", "<color=nonsense>x</color>"},
        {"</b>x", "</b>x"},          // closes nothing
        {"<b>unclosed", "unclosed"}, // runs to the end
        {"<size=>x</size>", "<size=>x</size>"},
        {"&lt", "&lt"},
    };
    // Each pair is the input and the text left after stripping. The input is printed on failure
    // because the loop gives no other hint of the case.
    for (auto& c : cases) EXPECT_EQ(RichText::StripMarkup(c[0]), c[1]) << c[0];
}

TEST(RichText, EscapedMarkupShowsLiterally) {
    // "&lt;3" is here because the ampersand itself has to be escaped; otherwise the name would
    // come back as "<3".
    for (const char* name : {"<b>Boss</b>", "<a href=x>me</a>", "&lt;3", "a&b<c>"}) {
        std::string escaped = RichText::EscapeMarkup(name);
        auto spans = RichText::Parse("<color=#ffffff>" + escaped + "</color>");
        // One span means that the escaped name opened no tag of its own inside the colour tag.
        ASSERT_EQ(spans.size(), 1u) << name;
        EXPECT_EQ(spans[0].text, name);
        EXPECT_FALSE(spans[0].bold);
        EXPECT_EQ(spans[0].link, "");
    }
    // Characters are counted, not bytes: these three take 3 + 3 + 1 = 7 bytes in UTF-8.
    EXPECT_EQ(RichText::CharacterCount("车手A"), 3u);
}

class Text_ : public UITest {};

TEST_F(Text_, AClickOnALinkReportsItsHref) {
    Text* t = Widget<Text>("Text", root(), {400, 40});
    t->set_fontSize(20);
    t->set_text("beaten by <a href=garage>" + RichText::EscapeMarkup("<i>Rival</i>") + "</a> today");
    std::vector<std::string> links;
    t->onLinkClicked.AddListener([&](const std::string& href) { links.push_back(href); });
    EXPECT_EQ(t->visibleText(), "beaten by <i>Rival</i> today");

    // Find the screen position of a link character from the draw list.
    Canvas::ForceUpdateCanvases();
    UIDrawList list = UIDrawList::Build();
    // These point into the commands of the draw list, so the list has to stay alive until the
    // clicks are done.
    const UITextRun* linkRun = nullptr;
    const UITextRun* plainRun = nullptr;
    for (const UIDrawCommand& c : list.commands()) {
        if (c.kind != UIDrawCommand::Kind::Text) continue;
        if (!c.text.link.empty()) linkRun = &c.text;
        else if (!plainRun) plainRun = &c.text;
    }
    ASSERT_NE(linkRun, nullptr);
    ASSERT_NE(plainRun, nullptr);
    EXPECT_EQ(linkRun->text, "<i>Rival</i>");
    events->ClickAt(linkRun->rect.center());
    // The click on plain text has to add nothing, which is why one href is expected after two
    // clicks.
    events->ClickAt(plainRun->rect.center());
    EXPECT_EQ(links, (std::vector<std::string>{"garage"}));
}

TEST_F(Text_, SizesForLayoutFollowTheText) {
    Text* t = Widget<Text>("Text", root(), {100, 40});
    t->set_fontSize(20);
    t->set_text("abcd");
    float four = t->preferredWidth();
    t->set_text("abcdabcd");
    EXPECT_NEAR(t->preferredWidth(), 2 * four, 1e-3f);
    t->set_text("<size=40>abcd</size>");
    // Four characters at size 40 are as wide as eight at size 20, so the size tag counts in the
    // measuring while its own letters do not.
    EXPECT_NEAR(t->preferredWidth(), 2 * four, 1e-3f);
    EXPECT_EQ(t->characterCount(), 4);

    // Wrapping at the rect's width makes more lines and a taller text.
    t->set_text("one two three four five six");
    float oneLine = TextLayout::LineHeight(20);
    // The preferred width is that of the unwrapped line, so it may exceed the rect's 100; the
    // preferred height does depend on wrapping at that width.
    EXPECT_GT(t->preferredWidth(), 100);
    EXPECT_GT(t->preferredHeight(), 2 * oneLine);
    t->set_horizontalOverflow(Text::HorizontalWrapMode::Overflow);
    EXPECT_NEAR(t->preferredHeight(), oneLine, 1e-3f);
}

} // namespace

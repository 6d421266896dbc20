/*
 * Turns a string into styled spans, lays them out as positioned glyphs, and draws one text run for
 * each stretch of a line that shares a span. spans() caches the parse and raises a version when it
 * is redone; CurrentLayout() caches the glyphs against that version, the settings and the advance
 * generation. Height, link hits and drawing read the cached layout, while preferredWidth makes its
 * own. Glyphs name their span by index, so the glyphs and spans used together must come from the
 * same parse.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

#include <cmath>
#include <cstdint>

namespace engine {

void Text::set_text(std::string text) { text_ = std::move(text); }

void Text::set_supportRichText(bool on) { supportRichText_ = on; }

const std::vector<TextSpan>& Text::spans() const {
    // Fields loaded from files bypass the setters, so the cache checks what it was made from.
    if (!parsed_ || parsedText_ != text_ || parsedRich_ != supportRichText_) {
        if (supportRichText_) {
            spans_ = RichText::Parse(text_);
        } else {
            // Without rich text the whole string is one span, with any markup left in as
            // characters; an empty string gives no spans.
            spans_.clear();
            if (!text_.empty()) {
                TextSpan plain;
                plain.text = text_;
                spans_.push_back(std::move(plain));
            }
        }
        parsedText_ = text_;
        parsedRich_ = supportRichText_;
        parsed_ = true;
        // CurrentLayout compares this number instead of the spans themselves to learn that its
        // glyphs are out of date.
        ++spansVersion_;
    }
    return spans_;
}

std::string Text::visibleText() const {
    std::string out;
    for (const TextSpan& s : spans()) out += s.text;
    return out;
}

int Text::characterCount() const { return static_cast<int>(RichText::CharacterCount(visibleText())); }

bool Text::HasLinks() const {
    if (!supportRichText_) return false;
    for (const TextSpan& s : spans())
        if (!s.link.empty()) return true;
    return false;
}

TextLayoutSettings Text::Settings(bool wrap) const {
    TextLayoutSettings s;
    s.fontSize = static_cast<float>(fontSize_);
    s.lineSpacing = lineSpacing_;
    s.wrap = wrap;
    s.alignment = alignment_;
    if (const RectTransform* rt = rectTransform()) s.rect = rt->rect();
    return s;
}

LaidOutText Text::Layout() const { return CurrentLayout(); }

const LaidOutText& Text::CurrentLayout() const {
    // This call must come before the comparison below, since it is what advances spansVersion_
    // when the text has changed.
    const std::vector<TextSpan>& s = spans();
    const TextLayoutSettings settings = Settings(horizontalOverflow_ == HorizontalWrapMode::Wrap);
    // The fields that Settings() fills in are compared one by one. One added there has to be added
    // here too, or a change to it would leave the old glyphs in use.
    const bool same = laidValid_ && laidSpansVersion_ == spansVersion_ &&
                      laidAdvanceGeneration_ == TextLayout::AdvanceGeneration() &&
                      laidSettings_.fontSize == settings.fontSize && laidSettings_.lineSpacing == settings.lineSpacing &&
                      laidSettings_.wrap == settings.wrap && laidSettings_.rect == settings.rect &&
                      laidSettings_.alignment == settings.alignment;
    if (!same) {
        laid_ = TextLayout::Layout(s, settings);
        laidSettings_ = settings;
        laidSpansVersion_ = spansVersion_;
        laidAdvanceGeneration_ = TextLayout::AdvanceGeneration();
        laidValid_ = true;
    }
    return laid_;
}

// Measured with wrapping off whatever the overflow mode. The result is not put in laid_, where it
// would displace the layout that drawing and link hits use, so each call costs a full layout.
float Text::preferredWidth() const { return TextLayout::Layout(spans(), Settings(false)).width; }

// Taken at the present rect and wrap mode, so with wrapping on the rect's width should be settled
// before this is asked.
float Text::preferredHeight() const { return CurrentLayout().height; }

std::string Text::LinkAt(const Vector2& screenPoint) const {
    const RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocal(screenPoint, local)) return {};
    const std::vector<TextSpan>& s = spans();
    // The first glyph whose box holds the point decides, even when its span has no link and the
    // answer is empty. Edges count as inside, so a point on an edge shared by two boxes goes to
    // the earlier glyph.
    for (const LaidOutGlyph& g : CurrentLayout().glyphs) {
        const Rect& b = g.box;
        if (local.x >= b.xMin() && local.x <= b.xMax() && local.y >= b.yMin() && local.y <= b.yMax())
            return s[g.span].link;
    }
    return {};
}

void Text::OnPointerClick(PointerEventData& e) {
    std::string link = LinkAt(e.position);
    if (!link.empty()) onLinkClicked.Invoke(link);
}

bool Text::AddDrawInputs(DrawInputs& inputs) const {
    // The settings as one block of 4-byte fields (no padding to compare).
    struct Settings {
        std::int32_t fontSize, fontStyle, alignment, richText, horizontalOverflow, verticalOverflow;
        std::uint32_t advanceGeneration;
        float lineSpacing, pixelScale;
    };
    const Settings settings{fontSize_,
                            static_cast<std::int32_t>(fontStyle_),
                            static_cast<std::int32_t>(alignment_),
                            supportRichText_ ? 1 : 0,
                            static_cast<std::int32_t>(horizontalOverflow_),
                            static_cast<std::int32_t>(verticalOverflow_),
                            TextLayout::AdvanceGeneration(),
                            lineSpacing_,
                            transform().lossyScale().y};
    // The text varies in length, so it is added beside the fixed block and not as a field of it.
    inputs.Add(settings).Add(text_).Add(font_);
    return true;
}

void Text::Populate(UIDrawList& list, const UIDrawContext& ctx) const {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const std::vector<TextSpan>& s = spans();
    const LaidOutText& laid = CurrentLayout();
    Rect r = rt->rect();
    float pixelScale = std::fabs(transform().lossyScale().y);
    bool styleBold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    bool styleItalic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    for (size_t li = 0; li < laid.lines.size(); ++li) {
        const LaidOutLine& line = laid.lines[li];
        // An empty line has no first glyph, so line.first must not be used as an index for it.
        if (line.count == 0) continue;
        const LaidOutGlyph& first = laid.glyphs[line.first];
        // The first line is drawn however small the rect is. A later line is judged by the bottom
        // of its first glyph, with half a unit of slack: with the rect's bottom at 0, -0.4 is
        // still drawn, while -0.6 ends the loop and drops the lines after it too.
        if (li > 0 && verticalOverflow_ == VerticalWrapMode::Truncate && first.box.yMin() < r.yMin() - 0.5f) break;
        // One run per style change along the line.
        size_t i = line.first, end = line.first + line.count;
        while (i < end) {
            size_t j = i;
            std::u32string chars;
            // The box starts from a real glyph, because a default rect would be included in the
            // union and could stretch it.
            Rect box = laid.glyphs[i].box;
            // A span that wraps over two lines gives a run on each, since the search stops at the
            // line's end. The first pass compares glyph i with itself, so j always moves on and
            // the outer loop ends.
            while (j < end && laid.glyphs[j].span == laid.glyphs[i].span) {
                chars.push_back(laid.glyphs[j].character);
                const Rect& b = laid.glyphs[j].box;
                box = Rect::MinMaxRect(std::min(box.xMin(), b.xMin()), std::min(box.yMin(), b.yMin()),
                                       std::max(box.xMax(), b.xMax()), std::max(box.yMax(), b.yMax()));
                ++j;
            }
            const TextSpan& span = s[laid.glyphs[i].span];
            UITextRun run;
            run.text = RichText::Encode(chars);
            run.font = font_;
            // A span's own size wins when it is above zero. Size 14 at a scale of 2 becomes 28,
            // and pixelScale is absolute so that a mirrored transform does not give a negative
            // size.
            run.fontSize = static_cast<float>(span.size > 0 ? span.size : fontSize_) * pixelScale;
            Color c = span.hasColor ? span.color : color_;
            // A span's colour replaces only color_; the renderer colour, the transition tint and
            // the context's alpha still apply, so coloured spans fade along with the rest.
            run.color = c * rendererColor_ * transitionTint_;
            run.color.a *= ctx.alpha;
            run.alignment = alignment_;
            run.bold = span.bold || styleBold;
            run.italic = span.italic || styleItalic;
            run.link = span.link;
            UIQuad placed;
            PlaceQuad(placed, box);
            run.rect = placed.rect;
            if (run.color.a > 0) list.AddText(ctx, *this, std::move(run));
            i = j;
        }
    }
}

} // namespace engine

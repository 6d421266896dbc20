/*
 * Turns styled spans into placed characters in two passes. The first decodes the spans, measures
 * each character with Advance and splits them into lines; the second sums up each line, then walks
 * down from the aligned top edge giving every character its box. The advance function and its
 * generation counter are shared by the whole process, so a new function affects all later layouts,
 * and a kept layout is stale once AdvanceGeneration differs.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
TextLayout::AdvanceFunction& Custom() {
    static TextLayout::AdvanceFunction f;
    return f;
}

unsigned& Generation() {
    static unsigned generation = 0;
    return generation;
}

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

struct Item {
    char32_t c;
    int span;
    float size;
    float advance;
};
} // namespace

void TextLayout::SetAdvanceFunction(AdvanceFunction advance) {
    Custom() = std::move(advance);
    ++Generation();
}

unsigned TextLayout::AdvanceGeneration() { return Generation(); }

float TextLayout::Advance(char32_t c, float size, bool bold) {
    if (Custom()) return Custom()(c, size, bold);
    // In the estimate a bold 'a' at size 20 advances 0.55 * 20 * 1.05 = 11.55.
    float em = c == U' ' ? 0.3f : c < 0x80 ? 0.55f : IsWide(c) ? 1.0f : 0.6f;
    return em * size * (bold ? 1.05f : 1.0f);
}

LaidOutText TextLayout::Layout(const std::vector<TextSpan>& spans, const TextLayoutSettings& s) {
    // Characters with their sizes; lines as lists of them.
    std::vector<std::vector<Item>> lines(1);
    for (size_t si = 0; si < spans.size(); ++si) {
        const TextSpan& span = spans[si];
        float size = span.size > 0 ? static_cast<float>(span.size) : s.fontSize;
        for (char32_t c : RichText::Decode(span.text)) {
            if (c == U'\n') {
                lines.emplace_back();
                continue;
            }
            if (c == U'\r') continue;
            float adv = Advance(c, size, span.bold);
            std::vector<Item>& line = lines.back();
            // A space never causes a break: it may hang past the edge, and its width is left out
            // below when it ends the line. An empty line takes any character, so a rect narrower
            // than one character still gets one per line.
            if (s.wrap && !line.empty() && c != U' ') {
                float width = 0;
                for (const Item& it : line) width += it.advance;
                // The small tolerance keeps float rounding from wrapping text whose rect is
                // exactly as wide as the text.
                if (width + adv > s.rect.width + 1e-3f) {
                    // Break after the last space or CJK character, else here (mid-word).
                    size_t cut = line.size();
                    if (!IsWide(c) && !IsWide(line.back().c)) {
                        // With the estimate at size 10 and a width of 20, "ab c" takes 19.5 and
                        // 'd' would make 25: the cut falls after the space, and 'c' moves down to
                        // be joined by 'd'.
                        for (size_t k = line.size(); k-- > 0;) {
                            if (line[k].c == U' ' || IsWide(line[k].c)) {
                                cut = k + 1;
                                break;
                            }
                        }
                    }
                    std::vector<Item> rest(line.begin() + static_cast<long>(cut), line.end());
                    line.resize(cut);
                    lines.push_back(std::move(rest));
                }
            }
            // Goes through lines.back() again because a break makes a new last line, and push_back
            // may have moved the lines, leaving `line` dangling.
            lines.back().push_back({c, static_cast<int>(si), size, adv});
        }
    }

    LaidOutText out;
    std::vector<float> widths, heights;
    for (const auto& line : lines) {
        float w = 0, trailing = 0, maxSize = 0;
        for (const Item& it : line) {
            w += it.advance;
            trailing = it.c == U' ' ? trailing + it.advance : 0;
            maxSize = std::max(maxSize, it.size);
        }
        widths.push_back(w - trailing);
        // A line without characters has no size of its own, so the settings' size gives it height.
        heights.push_back(LineHeight(maxSize > 0 ? maxSize : s.fontSize) * s.lineSpacing);
        out.width = std::max(out.width, widths.back());
        out.height += heights.back();
    }

    float hfrac = HorizontalFraction(s.alignment);
    float vfrac = VerticalFractionFromTop(s.alignment);
    // Y points up here. Text 40 high in a rect of 100, aligned to the middle, starts 30 below
    // yMax; text taller than the rect starts above it.
    float top = s.rect.yMax() - (s.rect.height - out.height) * vfrac;
    for (size_t li = 0; li < lines.size(); ++li) {
        LaidOutLine l;
        l.first = out.glyphs.size();
        l.count = lines[li].size();
        l.width = widths[li];
        l.height = heights[li];
        float x = s.rect.xMin() + (s.rect.width - widths[li]) * hfrac;
        for (const Item& it : lines[li]) {
            out.glyphs.push_back({it.c, Rect(x, top - l.height, it.advance, l.height), it.span, static_cast<int>(li)});
            x += it.advance;
        }
        top -= l.height;
        out.lines.push_back(l);
    }
    return out;
}

} // namespace engine

#pragma once
#include "engine/math/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

#include <functional>
#include <vector>

namespace engine {

struct TextLayoutSettings {
    float fontSize = 14;
    float lineSpacing = 1;
    bool wrap = true; // break lines that would be wider than the rect
    Rect rect;        // where the text goes, in the Text's local space
    TextAnchor alignment = TextAnchor::UpperLeft;
};

struct LaidOutGlyph {
    char32_t character = 0;
    Rect box;     // local space
    int span = 0; // index into the spans
    int line = 0;
};

struct LaidOutLine {
    size_t first = 0; // first glyph
    size_t count = 0;
    float width = 0; // without trailing spaces
    float height = 0;
};

struct LaidOutText {
    std::vector<LaidOutGlyph> glyphs; // in reading order; line breaks have no glyph
    std::vector<LaidOutLine> lines;
    float width = 0;  // widest line
    float height = 0; // all lines
};

// Places the characters of styled text in lines, without a font: each character advances by a
// width from the advance function. The built-in estimate (about half the font size for Latin
// characters, the full size for CJK ones) is enough to size layouts and find which word a
// click hit; the renderer installs the real font metrics.
class TextLayout {
public:
    using AdvanceFunction = std::function<float(char32_t character, float fontSize, bool bold)>;
    // nullptr goes back to the built-in estimate.
    static void SetAdvanceFunction(AdvanceFunction advance);
    // Counts the changes of the advance function, so that kept layouts know when to redo.
    static unsigned AdvanceGeneration();
    static float Advance(char32_t character, float fontSize, bool bold);
    static float LineHeight(float fontSize) { return fontSize * 1.2f; }

    // Lines break at '\n', and, when wrapping, after spaces and around CJK characters (or
    // anywhere in a word longer than the line).
    static LaidOutText Layout(const std::vector<TextSpan>& spans, const TextLayoutSettings& settings);
};

} // namespace engine

#pragma once
#include "engine/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A run of text with one style.
struct TextSpan {
    std::string text;      // UTF-8, markup removed
    bool hasColor = false; // false: the Text's own colour
    Color color = Color::white;
    int size = 0; // 0: the Text's own font size
    bool bold = false;
    bool italic = false;
    std::string link; // the href of an <a> the run is inside; empty outside links
};

// The markup of UI texts:
//   <b>bold</b>  <i>italic</i>  <size=30>big</size>
//   <color=#ff8800>orange</color> (also #rrggbbaa and names such as red, white, yellow)
//   <a href=garage>a link</a> (the value may be quoted: href="x" or href='x')
//   &lt; &gt; &amp; for the characters themselves.
// Tags nest. A tag that is not one of these, is malformed or closes nothing open is shown as
// it is written; a tag left open runs to the end.
class RichText {
public:
    // Splits marked-up text into styled runs; adjacent text of one style is one run.
    static std::vector<TextSpan> Parse(std::string_view text);
    // The visible text of marked-up text.
    static std::string StripMarkup(std::string_view text);
    // Text that shows `plain` literally when parsed as markup: for names and messages from
    // other players, which must not be read as tags.
    static std::string EscapeMarkup(std::string_view plain);

    // UTF-8 helpers: code points (invalid bytes count as one each) and their count.
    static std::u32string Decode(std::string_view utf8);
    static std::string Encode(std::u32string_view text);
    static void Append(std::string& out, char32_t c);
    static size_t CharacterCount(std::string_view utf8);
};

} // namespace engine

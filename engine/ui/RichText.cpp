/*
 * Turns UI markup into styled runs of text, and converts between UTF-8 and code points. The parser
 * makes one pass, gathering visible characters in current_ while a stack holds the style of each
 * open tag. A valid tag first flushes the gathered text under the old style and then pushes or
 * pops. StripMarkup is built on the same parse, and EscapeMarkup writes the entities that the
 * parser turns back into characters.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace engine {

std::u32string RichText::Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the sequence length: 0xC3 starts two bytes. A stray
        // continuation byte such as 0x80 matches none and gives 0, as an invalid lead does.
        int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(c); // an invalid byte stands for itself
            ++i;
            continue;
        }
        // Masks off the length bits; each continuation byte then adds six bits. 0xC3 0xA9 starts
        // as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is used up, so the bytes after it are read afresh: 0xC3 followed
            // by 'A' gives U+00C3 and then 'A'.
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Picks the sequence length by range and puts the high bits first. U+20AC falls in the three-byte
// range and becomes E2 82 AC.
void RichText::Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string RichText::Encode(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) Append(out, c);
    return out;
}

size_t RichText::CharacterCount(std::string_view utf8) { return Decode(utf8).size(); }

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF, which bytes above 0x7F can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A tag value: quotes around it are dropped.
std::string Unquote(std::string_view v) {
    // The length check keeps a lone quote from matching itself as both ends. Quotes that do not
    // pair up stay in the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return std::string(v.substr(1, v.size() - 2));
    return std::string(v);
}

// An empty result makes the parser reject the tag and show it as text. #ff8800 gives red 1, green
// 136/255, blue 0 and alpha 1.
std::optional<Color> ParseColor(std::string_view value) {
    std::string v = Lower(Unquote(value));
    if (!v.empty() && v[0] == '#') {
        std::string hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Checked first because strtol would accept signs and spaces, or stop early, without an
        // error.
        if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return std::nullopt;
        auto byte = [&](size_t i) {
            return static_cast<float>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        return Color(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f);
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named names[] = {
        {"black", Color::black},
        {"white", Color::white},
        {"red", Color::red},
        {"green", Color(0, 0.5f, 0)},
        {"lime", Color::green},
        {"blue", Color::blue},
        {"yellow", Color(1, 1, 0)},
        {"cyan", Color::cyan},
        {"magenta", Color::magenta},
        {"grey", Color::grey},
        {"gray", Color::gray},
        {"orange", Color(1, 0.647f, 0)},
        {"purple", Color(0.5f, 0, 0.5f)},
        {"brown", Color(0.647f, 0.165f, 0.165f)},
        {"silver", Color(0.753f, 0.753f, 0.753f)},
    };
    for (const Named& n : names)
        if (v == n.name) return n.color;
    return std::nullopt;
}

enum class TagKind { Bold, Italic, Size, Color, Link };

// Holds the complete style, inherited parts included, so popping an entry brings back the outer
// style with nothing to undo.
struct StyleEntry {
    TagKind kind;
    TextSpan style; // the style inside this tag
};

// Good for a single Run, which moves the result out. It holds only a view, so the source text must
// outlive it.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::vector<TextSpan> Run() {
        stack_.push_back({TagKind::Bold, TextSpan{}}); // the base style; never popped
        size_t i = 0;
        while (i < text_.size()) {
            char c = text_[i];
            if (c == '<') {
                size_t end = text_.find('>', i + 1);
                // On a rejected tag only the '<' is taken as text and scanning goes on right
                // behind it. In "1 < 2 <b>x</b>" the first body is " 2 <b", which is unknown, yet
                // the real tag is still found.
                if (end != std::string_view::npos && Tag(text_.substr(i + 1, end - i - 1))) {
                    i = end + 1;
                    continue;
                }
            } else if (c == '&') {
                if (Entity(i)) continue;
            }
            current_.push_back(c);
            ++i;
        }
        Flush();
        return std::move(out_);
    }

private:
    // On a match, moves i past the entity. The character produced is not scanned again, so
    // "&amp;lt;" shows as "&lt;".
    bool Entity(size_t& i) {
        static const std::pair<std::string_view, char> entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
        for (const auto& [name, ch] : entities) {
            if (text_.substr(i, name.size()) == name) {
                current_.push_back(ch);
                i += name.size();
                return true;
            }
        }
        return false;
    }

    // Applies a tag's contents (between < and >); false when it is not a tag we know.
    bool Tag(std::string_view body) {
        if (body.empty()) return false;
        if (body[0] == '/') {
            std::string name = Lower(body.substr(1));
            TagKind kind;
            if (name == "b") kind = TagKind::Bold;
            else if (name == "i") kind = TagKind::Italic;
            else if (name == "size") kind = TagKind::Size;
            else if (name == "color") kind = TagKind::Color;
            else if (name == "a") kind = TagKind::Link;
            else return false;
            // Closes the innermost open tag of that kind (and whatever is open inside it).
            for (size_t k = stack_.size(); k-- > 1;) {
                // k goes from the innermost entry down to 1, which leaves the base style at 0 out
                // of reach.
                if (stack_[k].kind != kind) continue;
                // The gathered text belongs to the style about to be popped. In "<b><i>x</b>y" the
                // closing tag drops both entries, so y is plain.
                Flush();
                stack_.resize(k);
                return true;
            }
            return false;
        }
        // Starts from the enclosing style, so a nested tag changes one property and keeps the
        // others.
        TextSpan style = stack_.back().style;
        // Used only to recognise the tag; values are cut from body, so a link keeps its letter
        // case.
        std::string lower = Lower(body);
        TagKind kind;
        if (lower == "b") {
            kind = TagKind::Bold;
            style.bold = true;
        } else if (lower == "i") {
            kind = TagKind::Italic;
            style.italic = true;
        } else if (lower.rfind("size=", 0) == 0) {
            std::string v = Unquote(body.substr(5));
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // The whole value must be a positive number: "30px", "0" and "-4" are all refused.
            if (v.empty() || *end != '\0' || n <= 0) return false;
            kind = TagKind::Size;
            style.size = static_cast<int>(n);
        } else if (lower.rfind("color=", 0) == 0) {
            auto color = ParseColor(body.substr(6));
            if (!color) return false;
            kind = TagKind::Color;
            style.hasColor = true;
            style.color = *color;
        } else if (lower.rfind("a ", 0) == 0) {
            std::string_view rest = body.substr(2);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            if (Lower(rest.substr(0, 5)) != "href=") return false;
            kind = TagKind::Link;
            style.link = Unquote(rest.substr(5));
        } else {
            return false;
        }
        // Runs only once the tag is accepted, and before the push, so earlier text keeps the outer
        // style.
        Flush();
        stack_.push_back({kind, style});
        return true;
    }

    void Flush() {
        if (current_.empty()) return;
        const TextSpan& style = stack_.back().style;
        if (!out_.empty()) {
            TextSpan& last = out_.back();
            // Merges with the previous run when the styles match, so "a<b></b>c" is one run.
            // Colours are compared only if set.
            if (last.hasColor == style.hasColor && (!style.hasColor || last.color == style.color) &&
                last.size == style.size && last.bold == style.bold && last.italic == style.italic &&
                last.link == style.link) {
                last.text += current_;
                current_.clear();
                return;
            }
        }
        TextSpan span = style;
        span.text = std::move(current_);
        out_.push_back(std::move(span));
        // A moved-from string has an unspecified value, so it is emptied explicitly before reuse.
        current_.clear();
    }

    std::string_view text_;
    std::vector<StyleEntry> stack_;
    std::vector<TextSpan> out_;
    std::string current_;
};

} // namespace

std::vector<TextSpan> RichText::Parse(std::string_view text) { return Parser(text).Run(); }

std::string RichText::StripMarkup(std::string_view text) {
    std::string out;
    for (const TextSpan& s : Parse(text)) out += s.text;
    return out;
}

std::string RichText::EscapeMarkup(std::string_view plain) {
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        // The ampersand needs escaping too, or a plain "&lt;" would show as "<".
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out.push_back(c);
    }
    return out;
}

} // namespace engine

/*
 * Checks text from clients before the server accepts it. Platform ids, car names and decal texts
 * are decoded from UTF-8 to code points, and a failed decode or a control character refuses them.
 * Guest identifiers are plain ASCII and are checked byte by byte. Lengths are counted in bytes,
 * except for car names, which count UTF-16 units.
 */
#include "server/TextRules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace streetrace::server {

namespace {

// Decodes UTF-8 strictly (no overlong forms, no surrogates, nothing past U+10FFFF).
std::optional<std::vector<char32_t>> Decode(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, min = 0x10000;
        } else {
            // Reached by a continuation byte with no lead before it (0x80 to 0xBF) and by 0xF8 and
            // above.
            return std::nullopt;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return std::nullopt; // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Refuses a longer form than needed: C0 AF decodes to 0x2F, below the 0x80 minimum for two
        // bytes. C3 A9 gives 0xE9 and passes.
        if (extra > 0 && cp < min) return std::nullopt;
        // Four bytes can hold more than Unicode allows: F4 90 80 80 gives 0x110000.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Includes tab and line breaks, so accepted texts are single-line.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool IsWhiteSpace(char32_t cp) {
    return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D) || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

bool NoControls(const std::vector<char32_t>& cps) {
    for (char32_t cp : cps) {
        if (IsControl(cp)) return false;
    }
    return true;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

bool TextRules::IsGuestIdentifier(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !IsHex(text[i])) return false;
    }
    return true;
}

bool TextRules::IsPlatformUserId(std::string_view text) {
    // The length is checked first, so oversized input is never decoded.
    if (text.empty() || text.size() > MaxPlatformUserIdBytes) return false;
    const auto cps = Decode(text);
    return cps && NoControls(*cps);
}

bool TextRules::IsValidCarName(std::string_view text) {
    const auto cps = Decode(text);
    if (!cps || cps->empty() || !NoControls(*cps)) return false;
    bool visible = false;
    std::size_t units = 0;
    for (char32_t cp : *cps) {
        if (cp == '<' || cp == '>') return false;
        visible = visible || !IsWhiteSpace(cp);
        // Code points from 0x10000 up take a surrogate pair in UTF-16: 15 of them make 30 units
        // and pass, 16 make 32 and fail.
        units += cp >= 0x10000 ? 2 : 1;
    }
    return visible && units <= MaxCarNameLength;
}

bool TextRules::IsValidDecalText(std::string_view text) {
    if (text.size() > MaxDecalTextBytes) return false;
    const auto cps = Decode(text);
    // Empty text decodes to an empty list, not to a failure, so it is accepted.
    return cps && NoControls(*cps);
}

} // namespace streetrace::server

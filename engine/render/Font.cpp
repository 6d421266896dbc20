/*
 * Measures and rasterises characters through stb_truetype, or measures them from a fixed width
 * table when the font has no file. A null face_ selects the table, and the metric methods test it
 * before they touch stb. Default picks the system font and falls back to Builtin; both keep one
 * shared instance. The stb paths look up a glyph index, scale font units so that one em equals the
 * requested size, and round to whole pixels where the result is an int. DecodeUtf8 stands apart
 * and turns text into the code points that the other methods take.
 */
#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

// Compiled into this file only, so it can't clash with another copy of stb_truetype.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// Keeps the file's bytes together with the parsed info. The bytes must stay unchanged after
// stbtt_InitFont, since later metric and glyph calls read from them.
struct Font::Face {
    std::vector<unsigned char> data; // stbtt_fontinfo points into it
    stbtt_fontinfo info{};
};

namespace {

// Advances of ASCII 32..126 in thousandths of an em, as in common sans-serif faces.
constexpr int kAsciiAdvance[95] = {
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // 0-9
    278, 278, 584, 584, 584, 556, 1015,                                              // : to @
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                // A-M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                // N-Z
    278, 278, 278, 469, 556, 333,                                                    // [ to `
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                // a-m
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                // n-z
    334, 260, 334, 584,                                                              // { to ~
};

bool FullWidth(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Result is in thousandths of an em. U+4E2D lies in 0x2E80..0xA4CF and gets 1000, a full em; a
// character outside both ASCII and the wide ranges, such as é, gets 556, the width of a digit.
int BuiltinAdvance(char32_t c) {
    if (c >= 32 && c <= 126) return kAsciiAdvance[c - 32];
    if (FullWidth(c)) return 1000;
    return 556;
}

// Halves round away from zero: 0.5 gives 1 and -0.5 gives -1.
int Round(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

Font::Font(std::string name, std::unique_ptr<Face> face) : Asset(std::move(name)), face_(std::move(face)) {}
// Defined here because unique_ptr needs the complete Face type to delete it, and the header only
// declares Face.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("the file can't be opened");
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A collection holds several faces, so index 0 must be turned into a byte offset. A single
    // font gives 0, and data stb doesn't recognise gives a negative value.
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset))
        throw std::runtime_error("not a readable TrueType font");
    // The asset name stops at the first dot, so "a.b.ttf" is named "a".
    std::string base = file.filename().string();
    return std::make_shared<Font>(base.substr(0, base.find('.')), std::move(face));
}

std::shared_ptr<Font> Font::Builtin() {
    static const std::shared_ptr<Font> font = std::make_shared<Font>("Builtin");
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // The lambda runs on the first call only, so a font file installed later isn't noticed until
    // the program restarts. An unreadable file is logged and falls through to Builtin, so the
    // result is not null.
    static const std::shared_ptr<Font> font = [] {
        std::error_code ec;
        // The error_code overload doesn't throw; a path that can't be checked counts as absent.
        if (std::filesystem::exists(kSystemFontFile, ec)) {
            try {
                return FromFile(kSystemFontFile);
            } catch (const std::exception& e) {
                Log::Warning(std::string("Can't read the system font ") + kSystemFontFile + ": " + e.what());
            }
        }
        return Builtin();
    }();
    return font;
}

int Font::lineHeight(int size) const {
    if (size <= 0) size = fontSize();
    if (!face_) return Round(1.2f * static_cast<float>(size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(size));
    // descent is negative in font units, so subtracting it adds the depth below the baseline.
    return Round(static_cast<float>(ascent - descent + gap) * scale);
}

bool Font::HasCharacter(char32_t ch) const {
    // Glyph 0 is the font's "missing character" glyph, so it counts as not found.
    return !face_ || stbtt_FindGlyphIndex(&face_->info, static_cast<int>(ch)) != 0;
}

bool Font::GetCharacterInfo(char32_t ch, int size, FontStyle style, CharacterInfo& info) const {
    if (size <= 0) size = fontSize();
    info = CharacterInfo{};
    info.index = ch;
    info.size = size;
    info.style = style;
    const float s = static_cast<float>(size);
    if (!face_) {
        // For 'A' at size 16: 667 * 16 / 1000 = 10.67, so advance is 11; the bearing 0.8 rounds to
        // 1, giving minX 1 and maxX 10, and maxY is 11.52 rounded to 12.
        info.advance = Round(static_cast<float>(BuiltinAdvance(ch)) * s / 1000.0f);
        // A plausible box: the advance less a little side bearing, from the baseline to the cap height.
        info.minX = Round(0.05f * s);
        info.maxX = std::max(info.minX, info.advance - Round(0.05f * s));
        info.minY = 0;
        info.maxY = ch == U' ' ? 0 : Round(0.72f * s);
        return true;
    }
    int glyph = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(ch));
    if (glyph == 0) return false;
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, s);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &bearing);
    info.advance = Round(static_cast<float>(advance) * scale);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A glyph without an outline box, such as a space, keeps the zero box set above but still has
    // its advance.
    if (stbtt_GetGlyphBox(&face_->info, glyph, &x0, &y0, &x1, &y1)) {
        info.minX = Round(static_cast<float>(x0) * scale);
        info.maxX = Round(static_cast<float>(x1) * scale);
        info.minY = Round(static_cast<float>(y0) * scale);
        info.maxY = Round(static_cast<float>(y1) * scale);
    }
    return true;
}

void Font::VerticalMetrics(int size, float& ascent, float& descent) const {
    if (size <= 0) size = fontSize();
    const float s = static_cast<float>(size);
    if (!face_) {
        // Left unrounded, unlike lineHeight. At size 16 this gives 12.8 and -3.2.
        ascent = 0.8f * s;
        descent = -0.2f * s;
        return;
    }
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&face_->info, &a, &d, &gap);
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, s);
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
}

bool Font::RasterizeGlyph(char32_t ch, int size, GlyphBitmap& out) const {
    // Cleared first, so a false return doesn't leave an earlier glyph in out.
    out = GlyphBitmap{};
    if (!face_) return false;
    if (size <= 0) size = fontSize();
    int glyph = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(ch));
    if (glyph == 0) return false;
    float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(size));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return true;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    // With y0 = -9 and y1 = 3 the bitmap is 12 rows high and its top edge lies 9 pixels above the
    // baseline.
    out.top = -y0; // stb's boxes run y down from the baseline
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    // The row stride equals the width, so rows are packed without padding.
    stbtt_MakeGlyphBitmap(&face_->info, out.pixels.data(), out.width, out.height, out.width, scale, scale, glyph);
    return true;
}

std::u32string Font::DecodeUtf8(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow. -1 marks a byte that
        // can't start a character, such as a stray continuation byte.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. For C3
        // A9, 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9, é.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so decoding resumes at the byte that broke the sequence:
            // E4 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine

#pragma once
#include "engine/resources/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Metrics of one character at one size, in pixels of that size.
struct CharacterInfo {
    char32_t index = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int advance = 0;                            // from this character's origin to the next one's
    int minX = 0, maxX = 0, minY = 0, maxY = 0; // the glyph's box around the origin, y up
    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }
};

// A glyph's coverage, one byte a pixel, top row first, for a renderer's glyph atlas. `left`
// and `top` place its top-left corner from the pen on the baseline, in pixels (y up).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<unsigned char> pixels;
};

// A font for 3D text (and for measuring text). A font read from a TrueType file gives that
// file's metrics through stb_truetype; the built-in font has no file and uses a fixed table
// (Latin widths of a common sans-serif, CJK characters a full em), so text can be measured
// headless anywhere. Styles share the regular metrics: no bold or italic face is loaded.
class Font : public Asset {
public:
    ~Font() override;

    // The first face of a .ttf, .otf or .ttc file; throws std::runtime_error when unreadable.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);
    static std::shared_ptr<Font> Builtin();
    // What text uses when it names no font: the CJK system font (the UI shows Chinese) when
    // it is installed, else the built-in one. Made once.
    static std::shared_ptr<Font> Default();
    static constexpr const char* kSystemFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // The size a call that passes 0 means.
    int fontSize() const { return 16; }
    // True when the metrics come from a font file.
    bool dynamic() const { return face_ != nullptr; }
    int lineHeight(int size) const;
    bool HasCharacter(char32_t ch) const;
    // False (and `info` zeroed but for index, size and style) when the font has no glyph for
    // `ch`; the built-in font has every character.
    bool GetCharacterInfo(char32_t ch, int size, FontStyle style, CharacterInfo& info) const;
    // Above and below the baseline at `size` pixels (descent negative).
    void VerticalMetrics(int size, float& ascent, float& descent) const;
    // The glyph drawn at `size` pixels; false when the font has no glyph for `ch` or no file
    // to draw from (the built-in font only measures). A blank glyph (space) gives true and
    // an empty bitmap.
    bool RasterizeGlyph(char32_t ch, int size, GlyphBitmap& out) const;
    // Kept for code written against engines that rasterise on demand: metrics need no request here.
    void RequestCharactersInTexture(std::string_view, int = 0, FontStyle = FontStyle::Normal) const {}

    // Code points of UTF-8 text; malformed bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);

    struct Face;
    explicit Font(std::string name, std::unique_ptr<Face> face = nullptr);

private:
    std::unique_ptr<Face> face_;
};

} // namespace engine

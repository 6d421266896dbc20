#pragma once
#include "engine/render/gl/GL.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace engine {
class Font;
}

namespace engine::gl {

// Glyphs drawn with stb_truetype into one GL texture, packed in shelves, on first use. The
// texture is single-channel coverage read as white with that alpha, so any textured program
// draws text in its tint. When it fills up it starts afresh (generation() grows) and glyphs
// are drawn again as needed.
class GLGlyphAtlas {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // v0 at the glyph's bottom
        float left = 0, bottom = 0;           // from the pen on the baseline, pixels, y up
        float width = 0, height = 0;          // 0 for blank glyphs (space)
        float advance = 0;
    };

    explicit GLGlyphAtlas(int size = 2048);
    ~GLGlyphAtlas();
    GLGlyphAtlas(const GLGlyphAtlas&) = delete;
    GLGlyphAtlas& operator=(const GLGlyphAtlas&) = delete;

    // The glyph of `ch` at `pixelSize` pixels (drawn now if new); null when the font has no
    // glyph for it or nothing to draw from (the built-in font).
    const Glyph* Find(const Font& font, char32_t ch, int pixelSize);
    GLuint texture() const { return texture_; }
    uint64_t generation() const { return generation_; }

private:
    struct Key {
        const Font* font;
        char32_t ch;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.font) ^ (std::hash<uint32_t>()(k.ch) * 31u) ^
                   (std::hash<int>()(k.size) << 7);
        }
    };
    void Reset();

    int size_;
    GLuint texture_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t generation_ = 0;
    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
    std::unordered_map<Key, bool, KeyHash> missing_;
};

} // namespace engine::gl

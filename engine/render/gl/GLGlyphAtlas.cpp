/*
 * Rasterises glyphs on demand and packs them left to right on shelves, the rows of one square
 * texture. Find looks in glyphs_ and missing_ first; a new glyph is drawn by the font, given a
 * place on the current shelf, uploaded and stored with its texture coordinates. When no shelf has
 * room left, Reset empties the texture and Find starts over. A pointer from Find holds until the
 * next Reset, so code that keeps glyph data has to compare generation().
 */
#include "engine/render/gl/GLGlyphAtlas.h"

#include "engine/core/Log.h"
#include "engine/render/Font.h"

#include <algorithm>
#include <vector>

namespace engine::gl {

namespace {
constexpr int kPadding = 1; // keeps bilinear filtering from bleeding between glyphs
}

GLGlyphAtlas::GLGlyphAtlas(int size) : size_(size) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Samples read as (1, 1, 1, coverage), so a texel of 128 is white at about half alpha.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    Reset();
}

GLGlyphAtlas::~GLGlyphAtlas() { glDeleteTextures(1, &texture_); }

void GLGlyphAtlas::Reset() {
    // Zeros make the unused texels, padding included, fully transparent. The texture keeps its id
    // through a reset, but coordinates handed out earlier no longer match it.
    std::vector<unsigned char> zeros(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
}

const GLGlyphAtlas::Glyph* GLGlyphAtlas::Find(const Font& font, char32_t ch, int pixelSize) {
    const Key key{&font, ch, pixelSize};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    // Failures are remembered, so the font isn't asked again on each request. Reset keeps this
    // table, since a failure doesn't depend on what the atlas holds.
    if (missing_.count(key)) return nullptr;

    GlyphBitmap bitmap;
    CharacterInfo info;
    if (!font.RasterizeGlyph(ch, pixelSize, bitmap) || !font.GetCharacterInfo(ch, pixelSize, FontStyle::Normal, info)) {
        missing_.emplace(key, true);
        return nullptr;
    }
    Glyph g;
    g.advance = static_cast<float>(info.advance);
    // A blank glyph takes no room and keeps its zero size, but is cached for its advance.
    if (bitmap.width > 0 && bitmap.height > 0) {
        const int w = bitmap.width + kPadding, h = bitmap.height + kPadding;
        if (w > size_ || h > size_) {
            Log::Warning("A glyph of " + std::to_string(pixelSize) + " pixels does not fit the glyph atlas");
            missing_.emplace(key, true);
            return nullptr;
        }
        // With size_ 2048 and shelfX_ 2030, a glyph 20 wide needs 21 and would end at 2051, so it
        // opens a new shelf above the tallest glyph of this one.
        if (shelfX_ + w > size_) { // next shelf
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h > size_) {
            Reset(); // full: start again; glyphs still in use are drawn anew
            // Recurses once at most: the size check above proved that the glyph fits an empty
            // atlas.
            return Find(font, ch, pixelSize);
        }
        // Our bitmap is top row first; the texture's rows run from the bottom.
        std::vector<unsigned char> flipped(bitmap.pixels.size());
        for (int y = 0; y < bitmap.height; ++y)
            std::copy_n(bitmap.pixels.begin() + static_cast<long>(y) * bitmap.width, bitmap.width,
                        flipped.begin() + static_cast<long>(bitmap.height - 1 - y) * bitmap.width);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                        flipped.data());
        const float s = static_cast<float>(size_);
        g.u0 = static_cast<float>(shelfX_) / s;
        g.v0 = static_cast<float>(shelfY_) / s;
        g.u1 = static_cast<float>(shelfX_ + bitmap.width) / s;
        g.v1 = static_cast<float>(shelfY_ + bitmap.height) / s;
        g.left = static_cast<float>(bitmap.left);
        // A glyph with top 10 and height 13 gets bottom -3, so it reaches 3 pixels below the
        // baseline.
        g.bottom = static_cast<float>(bitmap.top - bitmap.height);
        g.width = static_cast<float>(bitmap.width);
        g.height = static_cast<float>(bitmap.height);
        shelfX_ += w;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    return &glyphs_.emplace(key, g).first->second;
}

} // namespace engine::gl

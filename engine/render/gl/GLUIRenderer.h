#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/gl/GL.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Font;
class Texture;
class UIDrawList;
struct UIDrawCommand;
struct UIQuad;
struct UITextRun;
} // namespace engine

namespace engine::gl {

class GLGlyphAtlas;
class GLProgram;
class GLTextureCache;

// Draws the UI draw list over the frame: quads (plain, textured, sliced, radially filled),
// and text runs from the glyph atlas, clipped by their masks with the scissor. Consecutive
// commands with the same texture and clip share one draw call.
//
// A sliced image takes its sprite's borders from "<sprite>.sprite.json" beside the picture,
// {"border": [left, bottom, right, top]} in the picture's pixels; without one it stretches.
class GLUIRenderer {
public:
    GLUIRenderer(GLTextureCache& textures, GLGlyphAtlas& atlas, int& drawCalls);
    ~GLUIRenderer();
    GLUIRenderer(const GLUIRenderer&) = delete;
    GLUIRenderer& operator=(const GLUIRenderer&) = delete;

    // Draws over the current frame buffer of width × height pixels; the list is in Screen
    // pixels, scaled to the frame buffer.
    void Draw(const UIDrawList& list, int width, int height);

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        GLuint texture = 0;
        bool clipped = false;
        std::array<int, 4> clip{};
        GLsizei first = 0, count = 0;
    };
    // A quad's corners in frame-buffer pixels and its uv rect, for drawing parts of it.
    struct Frame {
        Vector2 bl, right, up; // origin and the two edges
        float u0, v0, du, dv;
        uint8_t color[4];
        Vector2 At(float s, float t) const { return bl + right * s + up * t; }
    };

    void AddQuad(const UIDrawCommand& command);
    void AddText(const UIDrawCommand& command);
    void Begin(GLuint texture, const UIDrawCommand& command);
    void Vertex3(const Frame& f, const Vector2& a, const Vector2& b, const Vector2& c);
    void Cell(const Frame& f, float s0, float t0, float s1, float t1, float us0, float vt0, float us1, float vt1);
    // A tiled image: its picture repeated at its own size over `local` (the rect in canvas units).
    void AddTiles(const Frame& f, const Rect& local, int textureWidth, int textureHeight);
    std::shared_ptr<Texture> TextureFor(const UIQuad& quad);
    const Font& FontFor(const std::string& name);
    Vector4 BorderFor(const std::string& sprite);

    GLTextureCache& textures_;
    GLGlyphAtlas& atlas_;
    int& drawCalls_;
    std::unique_ptr<GLProgram> program_;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0, whiteTexture_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> sprites_; // null: missing (logged once)
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
    std::unordered_map<std::string, Vector4> borders_;
};

} // namespace engine::gl

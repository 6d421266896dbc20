/*
 * Turns a UI draw list into triangles in target pixels and draws them with a single program. Draw
 * first walks the list: AddQuad and AddText call Begin to choose a batch for their texture and
 * clip, and then append vertices to it through Cell or Vertex3. After that the vertices are
 * uploaded in one go and each batch that can show something costs one draw call. Nothing is depth
 * tested, so list order is paint order and only neighbours may share a batch. Images, fonts and
 * borders are looked up once by name and remembered.
 */
#include "engine/render/gl/GLUIRenderer.h"

#include "engine/core/Log.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLGlyphAtlas.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GLShaderSources.h"
#include "engine/render/gl/GLTextureCache.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::gl {

namespace {

// The unit square's boundary seen from `pivot` along `degrees`.
Vector2 Boundary(const Vector2& pivot, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const Vector2 d(std::cos(a), std::sin(a));
    // The ray is cut against the sides it moves towards, and the nearest cut wins. From (0.5, 0.5)
    // at 45 degrees both cuts give t = 0.707, which is the corner (1, 1). The 1e-6 limit matters
    // at right angles: the cosine of 90 degrees comes out as a tiny negative number, and from a
    // pivot at x = 0 that would give t = 0 and leave the point on the pivot.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - pivot.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -pivot.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - pivot.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -pivot.y / d.y);
    return {Mathf::Clamp01(pivot.x + d.x * t), Mathf::Clamp01(pivot.y + d.y * t)};
}

// The filled part of a radial fill as a fan around its pivot, in the quad's unit square:
// the boundary where the sweep starts and ends and every corner it passes.
std::vector<Vector2> RadialFan(UIFillMethod method, int origin, float amount, bool clockwise, Vector2& pivot) {
    // Where the sweep turns about and its counter-clockwise starting angle, by origin.
    static const float kBase[4] = {0, 270, 180, 90};
    // Also brings negative origins into 0 to 3: -1 becomes 3.
    origin = ((origin % 4) + 4) % 4;
    float start = 0, sweep = 0;
    switch (method) {
    case UIFillMethod::Radial90: {
        // Goes with kBase so that a quarter turn from each corner sweeps the square's inside:
        // origin 1 is the top-left corner, from 270 degrees (down) to 360 (right).
        static const Vector2 kCorner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        pivot = kCorner[origin];
        sweep = 90;
        start = kBase[origin];
        break;
    }
    case UIFillMethod::Radial180: {
        // The middles of the bottom, left, top and right edges. The half turn from kBase again
        // stays inside: from the bottom edge it runs from 0 to 180 degrees.
        static const Vector2 kEdge[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        pivot = kEdge[origin];
        sweep = 180;
        start = kBase[origin];
        break;
    }
    default: {
        static const float kStart[4] = {270, 0, 90, 180}; // bottom, right, top, left
        pivot = {0.5f, 0.5f};
        sweep = 360;
        start = kStart[origin];
        // A full turn starts where both directions do.
        break;
    }
    }
    if (method != UIFillMethod::Radial360 && clockwise) start += sweep; // clockwise runs back from the far edge
    const float length = sweep * Mathf::Clamp01(amount);
    const float dir = clockwise ? -1.0f : 1.0f;
    // Each point is stored with the angle swept to reach it. In a full turn both points coincide
    // and close the fan; at amount 0 they coincide as well, and the fan has no area.
    std::vector<std::pair<float, Vector2>> along{{0.0f, Boundary(pivot, start)},
                                                 {length, Boundary(pivot, start + dir * length)}};
    // For a full-circle fill from the bottom (270), counter-clockwise with amount 0.5, length is
    // 180. The corner (1, 0) lies 45 degrees along and (1, 1) 135, so both are kept; (0, 1) at 225
    // and (0, 0) at 315 are beyond the end.
    for (Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)}) {
        const Vector2 d = corner - pivot;
        // A quarter fill turns about a corner, which has no direction from itself.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        float delta = std::fmod(dir * (a - start), 360.0f);
        if (delta < 0) delta += 360;
        // A corner on the first or last ray is already in the list, so the small margin keeps it
        // from being added twice.
        if (delta > 1e-4f && delta < length - 1e-4f) along.emplace_back(delta, corner);
    }
    // The corners were tested in a fixed order, but the fan joins neighbours and needs them in
    // sweep order.
    std::sort(along.begin(), along.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vector2> out;
    for (const auto& p : along) out.push_back(p.second);
    return out;
}

} // namespace

// Needs a current GL context. The texture cache can't be copied and is held by reference, so it
// has to outlive the renderer.
GLUIRenderer::GLUIRenderer(GLTextureCache& textures, GLGlyphAtlas& atlas, int& drawCalls)
    : textures_(textures), atlas_(atlas), drawCalls_(drawCalls) {
    program_ = std::make_unique<GLProgram>("ui", kUIVertexShader, kUIFragmentShader);
    program_->Use();
    // A sampler's unit is stored in the program, so setting it once is enough. It matches the
    // GL_TEXTURE0 that Draw makes active.
    program_->Set("u_texture", 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glBindVertexArray(vertexArray_);
    // Each glVertexAttribPointer call records the buffer bound at that moment, so this has to come
    // before them.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    const uint8_t white[4] = {255, 255, 255, 255};
    // Quads without a picture sample this single white texel, so the shader's product is just
    // their colour.
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default filter expects mipmaps, which this texture doesn't have.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLUIRenderer::~GLUIRenderer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteTextures(1, &whiteTexture_);
}

// A texture object on the quad wins over a name. A failed load is stored as null too, so a missing
// image is searched for and reported once rather than at every draw.
std::shared_ptr<Texture> GLUIRenderer::TextureFor(const UIQuad& quad) {
    if (auto t = std::dynamic_pointer_cast<Texture>(quad.textureAsset)) return t;
    if (quad.texture.empty()) return nullptr;
    auto it = sprites_.find(quad.texture);
    if (it == sprites_.end()) {
        std::shared_ptr<Texture> t = Resources::Load<Texture2D>(quad.texture);
        if (!t) Log::Error("UI image \"" + quad.texture + "\" not found in the resource folder");
        it = sprites_.emplace(quad.texture, t).first;
    }
    return it->second;
}

// The reference stays good because fonts_ keeps the font. A missing name is stored with the
// default font, so the warning comes once.
const Font& GLUIRenderer::FontFor(const std::string& name) {
    if (name.empty()) return *Font::Default();
    auto it = fonts_.find(name);
    if (it == fonts_.end()) {
        std::shared_ptr<Font> f = Resources::Load<Font>(name);
        if (!f) {
            Log::Warning("Font \"" + name + "\" not found; text uses the default font");
            f = Font::Default();
        }
        it = fonts_.emplace(name, f).first;
    }
    return *it->second;
}

// Reads the border from a JSON file beside the sprite, with x, y, z and w as left, bottom, right
// and top. Negative sizes become 0. The result is remembered even when there is no usable file, so
// the disk is asked once per sprite.
Vector4 GLUIRenderer::BorderFor(const std::string& sprite) {
    auto it = borders_.find(sprite);
    if (it != borders_.end()) return it->second;
    Vector4 border;
    if (auto file = Resources::FindFile(sprite + ".sprite", ".json")) {
        if (auto json = Resources::ReadJson(*file)) {
            const auto& b = (*json)["border"];
            if (b.is_array() && b.size() == 4 &&
                std::all_of(b.begin(), b.end(), [](const auto& v) { return v.is_number(); }))
                border = {std::max(0.0f, b[0].template get<float>()), std::max(0.0f, b[1].template get<float>()),
                          std::max(0.0f, b[2].template get<float>()), std::max(0.0f, b[3].template get<float>())};
            else Log::Error(file->string() + ": \"border\" must be [left, bottom, right, top] in pixels");
        }
    }
    return borders_.emplace(sprite, border).first->second;
}

// Has to run before Vertex3 or Cell, which add to whatever batch is last.
void GLUIRenderer::Begin(GLuint texture, const UIDrawCommand& c) {
    std::array<int, 4> clip{};
    if (c.clipped) {
        // Rounded outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to
        // 21, a width of 11. A negative size would be a GL error, hence the limit at 0.
        const int x0 = static_cast<int>(std::floor(c.clip.xMin() * scaleX_));
        const int y0 = static_cast<int>(std::floor(c.clip.yMin() * scaleY_));
        const int x1 = static_cast<int>(std::ceil(c.clip.xMax() * scaleX_));
        const int y1 = static_cast<int>(std::ceil(c.clip.yMax() * scaleY_));
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (!batches_.empty()) {
        const Batch& last = batches_.back();
        // Only the last batch is considered. Joining an earlier one would paint this item beneath
        // those added in between.
        if (last.texture == texture && last.clipped == c.clipped && (!c.clipped || last.clip == clip)) return;
    }
    Batch b;
    b.texture = texture;
    b.clipped = c.clipped;
    b.clip = clip;
    b.first = static_cast<GLsizei>(vertices_.size());
    batches_.push_back(b);
}

// Adds one triangle given in the frame's unit square. The uvs follow the same coordinates, so a
// partial fill uncovers the picture instead of squeezing it.
void GLUIRenderer::Vertex3(const Frame& f, const Vector2& a, const Vector2& b, const Vector2& c) {
    for (const Vector2& st : {a, b, c}) {
        const Vector2 p = f.At(st.x, st.y);
        vertices_.push_back(
            {p.x, p.y, f.u0 + st.x * f.du, f.v0 + st.y * f.dv, f.color[0], f.color[1], f.color[2], f.color[3]});
    }
    batches_.back().count += 3;
}

void GLUIRenderer::Cell(const Frame& f, float s0, float t0, float s1, float t1, float us0, float vt0, float us1,
                        float vt1) {
    // Drops cells without area, such as the middle of a sliced image whose borders take up the
    // whole width.
    if (s1 <= s0 || t1 <= t0) return;
    // Positions from (s, t), uvs from their own cell of the picture.
    auto vertex = [&](float s, float t, float us, float vt) {
        const Vector2 p = f.At(s, t);
        vertices_.push_back(
            {p.x, p.y, f.u0 + us * f.du, f.v0 + vt * f.dv, f.color[0], f.color[1], f.color[2], f.color[3]});
    };
    // Two triangles sharing a diagonal, six vertices because there is no index buffer. Their
    // winding doesn't matter, as Draw turns culling off.
    vertex(s0, t0, us0, vt0), vertex(s0, t1, us0, vt1), vertex(s1, t1, us1, vt1);
    vertex(s0, t0, us0, vt0), vertex(s1, t1, us1, vt1), vertex(s1, t0, us1, vt0);
    batches_.back().count += 6;
}

// The cases are tried in order: radial fill, sliced, tiled, then a plain quad, which is also where
// a sliced image without borders ends up. Fitting to the picture's shape comes before them because
// it changes the frame they use.
void GLUIRenderer::AddQuad(const UIDrawCommand& c) {
    const UIQuad& q = c.quad;
    const std::shared_ptr<Texture> texture = TextureFor(q);
    GLenum target = GL_TEXTURE_2D;
    GLuint id = texture ? textures_.Get(texture, target) : 0;
    // A texture that can't be had, or a cube map, is replaced by white, and the quad shows its
    // plain colour.
    if (!id || target != GL_TEXTURE_2D) id = whiteTexture_;
    Begin(id, c);

    Frame f;
    const Vector2 scale(scaleX_, scaleY_);
    // Corner 0 is the origin, 3 lies along the width and 1 along the height. Two edges describe a
    // rotated or skewed quad as well, so corner 2 isn't needed.
    f.bl = Vector2::Scale(q.corners[0], scale);
    f.right = Vector2::Scale(q.corners[3], scale) - f.bl;
    f.up = Vector2::Scale(q.corners[1], scale) - f.bl;
    f.u0 = q.uv.x, f.v0 = q.uv.y, f.du = q.uv.width, f.dv = q.uv.height;
    const Color32 c32(q.color);
    f.color[0] = c32.r, f.color[1] = c32.g, f.color[2] = c32.b, f.color[3] = c32.a;

    const Image* image = dynamic_cast<const Image*>(c.source.Get());
    const float width = f.right.magnitude(), height = f.up.magnitude();
    if (image && texture && image->preserveAspect() && texture->width() > 0 && texture->height() > 0 && width > 0 &&
        height > 0 && image->type() != Image::Type::Sliced && image->type() != Image::Type::Tiled) {
        // The picture's shape, as large as fits, centred.
        const float picture = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
        const float box = width / height;
        const float ws = picture < box ? picture / box : 1, hs = picture < box ? 1 : box / picture;
        // Must come before the edges shrink, as At still has to measure in the full box. A 2:1
        // picture in a square box gets ws = 1 and hs = 0.5, and so starts a quarter of the way up.
        f.bl = f.At((1 - ws) * 0.5f, (1 - hs) * 0.5f);
        f.right = f.right * ws;
        f.up = f.up * hs;
    }

    if (q.radialFill) {
        Vector2 pivot;
        std::vector<Vector2> fan = RadialFan(q.fillMethod, q.fillOrigin, q.fillAmount, q.fillClockwise, pivot);
        // Neighbouring points make a triangle with the pivot, so n points give n - 1 triangles.
        for (size_t i = 0; i + 1 < fan.size(); ++i) Vertex3(f, pivot, fan[i], fan[i + 1]);
        return;
    }
    if (image && image->type() == Image::Type::Sliced && texture && texture->width() > 0 && texture->height() > 0) {
        const Vector4 b = BorderFor(image->sprite());
        if (b.x + b.z > 0 || b.y + b.w > 0) {
            // Borders keep their size in pixels (shrunk together when the rect is smaller).
            const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
            // Two borders of 30 in a width of 40 give kx = 40 / 60, so each shrinks to 20 and the
            // middle column vanishes.
            const float kx = (b.x + b.z) > width ? width / (b.x + b.z) : 1,
                        ky = (b.y + b.w) > height ? height / (b.y + b.w) : 1;
            const float xs[4] = {0, width > 0 ? b.x * kx / width : 0, width > 0 ? 1 - b.z * kx / width : 1, 1};
            const float ys[4] = {0, height > 0 ? b.y * ky / height : 0, height > 0 ? 1 - b.w * ky / height : 1, 1};
            // Not shrunk by kx and ky: a squeezed border still shows its whole part of the
            // picture.
            const float us[4] = {0, b.x / tw, 1 - b.z / tw, 1};
            const float vs[4] = {0, b.y / th, 1 - b.w / th, 1};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    Cell(f, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
            return;
        }
    }
    if (image && image->type() == Image::Type::Tiled && texture && texture->width() > 0 && texture->height() > 0 &&
        image->rectTransform()) {
        // The tile count comes from the rect in canvas units, while f is in target pixels, so the
        // picture repeats equally often at any resolution.
        AddTiles(f, image->rectTransform()->rect(), texture->width(), texture->height());
        return;
    }
    Cell(f, 0, 0, 1, 1, 0, 0, 1, 1);
}

void GLUIRenderer::AddTiles(const Frame& f, const Rect& local, int textureWidth, int textureHeight) {
    // One picture pixel a canvas unit, as sprites are sized, from the rect's bottom-left corner;
    // the last row and column are cut. A tiny picture on a large rect gets larger tiles rather
    // than an unbounded number of them.
    constexpr float kMaxTiles = 64;
    const float across = std::min(local.width / static_cast<float>(textureWidth), kMaxTiles);
    const float up = std::min(local.height / static_cast<float>(textureHeight), kMaxTiles);
    if (across <= 0 || up <= 0) return;
    // With across = 2.5, i runs over 0, 1 and 2. The last tile gets us = 0.5 and covers 0.8 to 1
    // of the rect with the left half of the picture.
    for (int j = 0; j < up; ++j)
        for (int i = 0; i < across; ++i) {
            const float us = std::min(1.0f, across - static_cast<float>(i));
            const float vt = std::min(1.0f, up - static_cast<float>(j));
            Cell(f, static_cast<float>(i) / across, static_cast<float>(j) / up, (static_cast<float>(i) + us) / across,
                 (static_cast<float>(j) + vt) / up, 0, 0, us, vt);
        }
}

void GLUIRenderer::AddText(const UIDrawCommand& c) {
    const UITextRun& run = c.text;
    const Font& font = FontFor(run.font);
    // Glyphs are asked for at their final pixel size rather than stretched afterwards: 14 at a
    // scale of 1.5 gives 21. Tiny text still gets size 1.
    const int size = std::max(1, static_cast<int>(std::lround(run.fontSize * scaleY_)));
    Begin(atlas_.texture(), c);
    float ascent = 0, descent = 0;
    font.VerticalMetrics(size, ascent, descent);
    // The font's ascent-to-descent box sits in the middle of the laid-out line.
    const float lineHeight = run.rect.height * scaleY_;
    // descent is negative below the baseline. With the top at 100, a height of 30, ascent 16 and
    // descent -4, the box is 20 high, leaves 5 above it and puts the baseline at 79.
    const float baseline = run.rect.yMax() * scaleY_ - (lineHeight - (ascent - descent)) * 0.5f - ascent;
    float pen = run.rect.x * scaleX_;
    // The second copy is shifted by one pixel up to size 24 and in proportion above that, two
    // pixels at 48.
    const float bold = run.bold ? std::max(1.0f, static_cast<float>(size) / 24.0f) : 0.0f;
    const float slant = run.italic ? 0.2f : 0.0f;
    const Color32 color(run.color);
    Frame f{};
    f.right = {1, 0};
    f.up = {0, 1};
    f.du = f.dv = 1;
    f.color[0] = color.r, f.color[1] = color.g, f.color[2] = color.b, f.color[3] = color.a;
    for (char32_t ch : Font::DecodeUtf8(run.text)) {
        const GLGlyphAtlas::Glyph* g = atlas_.Find(font, ch, size);
        if (!g) continue;
        // A glyph without a picture adds no vertices but still moves the pen.
        if (g->width > 0) {
            const float x0 = pen + g->left, y0 = baseline + g->bottom;
            // A slanted (italic) glyph leans by its height above the baseline.
            f.bl = {x0 + slant * g->bottom, y0};
            f.right = {g->width, 0};
            // The top edge moves right by a fifth of the glyph's height, so 10 pixels lean by 2.
            // The part below the baseline leans the other way, because g->bottom is negative
            // there.
            f.up = {slant * g->height, g->height};
            f.u0 = g->u0, f.v0 = g->v0, f.du = g->u1 - g->u0, f.dv = g->v1 - g->v0;
            Cell(f, 0, 0, 1, 1, 0, 0, 1, 1);
            if (bold) { // drawn twice, a little apart
                f.bl.x += bold;
                Cell(f, 0, 0, 1, 1, 0, 0, 1, 1);
            }
        }
        pen += g->advance;
    }
}

void GLUIRenderer::Draw(const UIDrawList& list, int width, int height) {
    if (list.empty() || width <= 0 || height <= 0) return;
    // The list is laid out in Screen units and the target may differ: a width of 1920 on a screen
    // of 1280 scales by 1.5. The lower limit of 1 avoids dividing by zero.
    scaleX_ = static_cast<float>(width) / static_cast<float>(std::max(1, Screen::width()));
    scaleY_ = static_cast<float>(height) / static_cast<float>(std::max(1, Screen::height()));
    vertices_.clear();
    batches_.clear();
    for (const UIDrawCommand& c : list.commands()) {
        if (c.kind == UIDrawCommand::Kind::Quad) AddQuad(c);
        else AddText(c);
    }
    if (vertices_.empty()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target collects coverage. With GL_SRC_ALPHA there too,
    // 0.5 over an empty target would leave 0.25 instead of 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    program_->Set("u_screenSize", Vector2(static_cast<float>(width), static_cast<float>(height)));
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        // A batch stays empty when its glyphs or cells were all skipped, and a clip without area
        // would show nothing.
        if (b.count == 0 || (b.clipped && (b.clip[2] == 0 || b.clip[3] == 0))) continue;
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Scissor boxes count from the bottom-left corner in pixels, as the vertices do.
            glScissor(b.clip[0], b.clip[1], b.clip[2], b.clip[3]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++drawCalls_;
    }
    // The scissor test and the depth mask also limit glClear, so leaving them as they were would
    // spoil a later clear.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace engine::gl

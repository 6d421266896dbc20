/*
 * Builds meshes on the CPU for particles, lines and 3D text, and keeps one reusable mesh per owner
 * in slots_. Particles and lines face the camera, so each call fills their mesh anew, in world
 * space; text is laid out in local space and rebuilt only when its key changes. A QuadBuilder
 * gathers the quads and hands them to the slot's mesh. EndFrame must run once after each frame's
 * requests, as it drops the slots nobody asked for.
 */
#include "engine/render/gl/GLDynamicGeometry.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/gl/GLGlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

// Vertices, colours, uvs and triangles of quads, in one go into a mesh.
struct QuadBuilder {
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    // Corners bottom-left, top-left, top-right, bottom-right as seen from the front, so the
    // triangles wind clockwise towards the viewer.
    void Quad(const Vector3& bl, const Vector3& tl, const Vector3& tr, const Vector3& br, const Color& c,
              const Vector2& uvMin = {0, 0}, const Vector2& uvMax = {1, 1}) {
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {bl, tl, tr, br});
        colors.insert(colors.end(), 4, c);
        uv.insert(uv.end(), {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}});
        // Indices count from the vertices already present: the second quad has base 4 and adds 4,
        // 5, 6 and 4, 6, 7.
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // Moves the arrays into the mesh, so the builder is spent afterwards. The normals are made
    // first, while vertices still has its size.
    void Into(Mesh& mesh, const Vector3& normal) {
        mesh.Clear();
        std::vector<Vector3> normals(vertices.size(), normal);
        mesh.set_vertices(std::move(vertices));
        mesh.set_normals(std::move(normals));
        mesh.set_colors(std::move(colors));
        mesh.set_uv(std::move(uv));
        mesh.set_triangles(std::move(triangles));
    }
};

} // namespace

GLDynamicGeometry::Slot& GLDynamicGeometry::SlotFor(const void* owner) {
    // Keyed by the owner's address; the first request creates the slot.
    Slot& s = slots_[owner];
    if (!s.mesh) {
        s.mesh = std::make_shared<Mesh>("dynamic");
        s.mesh->MarkDynamic();
    }
    s.used = true;
    return s;
}

void GLDynamicGeometry::EndFrame() {
    for (auto it = slots_.begin(); it != slots_.end();) {
        // Unused slots release their mesh here, and the others must be requested again to survive
        // the next call.
        if (!it->second.used) it = slots_.erase(it);
        else (it++)->second.used = false;
    }
}

// The mesh belongs to the renderer, not to the camera: a call for a second camera overwrites it,
// so it has to be drawn or uploaded before that.
std::shared_ptr<Mesh> GLDynamicGeometry::Particles(const ParticleSystemRenderer& renderer, const ParticleSystem& system,
                                                   const Camera& camera) {
    const auto& particles = system.GetParticles();
    // No slot is touched here, so the mesh of a system that stays empty is dropped at EndFrame.
    if (particles.empty()) return nullptr;
    const Transform& eye = camera.transform();
    const Vector3 forward = eye.forward();
    Vector3 right = eye.right(), up = eye.up();
    const bool world = system.simulationSpace() == ParticleSystemSimulationSpace::World;
    const Matrix4x4 toWorld = renderer.localToWorldMatrix();
    QuadBuilder q;
    for (const Particle& p : particles) {
        // The result is in world space for both simulation spaces, so the object's matrix must not
        // be applied again when drawing.
        const Vector3 centre = world ? p.position : toWorld.MultiplyPoint3x4(p.position);
        const float half = p.startSize * 0.5f;
        Vector3 r = right, u = up;
        switch (renderer.renderMode()) {
        case ParticleSystemRenderMode::HorizontalBillboard:
            // Lies flat in the world's XZ plane, whatever the camera's direction.
            r = Vector3::right;
            u = Vector3::forward;
            break;
        case ParticleSystemRenderMode::VerticalBillboard:
            u = Vector3::up;
            r = Vector3::Cross(u, forward).normalized();
            // Looking straight up or down makes u and forward parallel, which leaves no cross
            // product; the camera's right then stands in.
            if (r == Vector3::zero) r = right;
            break;
        case ParticleSystemRenderMode::Stretch: {
            Vector3 v = world ? p.velocity : toWorld.MultiplyVector(p.velocity);
            // Below a speed of about 0.001 the direction means nothing, and the particle stays a
            // plain billboard.
            if (v.sqrMagnitude() > 1e-6f) {
                // The length grows by a tenth of the speed: at speed 5, u is 1.5 long, so the quad
                // is one and a half times as long as it is wide.
                u = v.normalized() * (1 + v.magnitude() * 0.1f);
                r = Vector3::Cross(v, forward).normalized();
                if (r == Vector3::zero) r = right;
            }
            break;
        }
        default: break;
        }
        r = r * half;
        u = u * half;
        q.Quad(centre - r - u, centre - r + u, centre + r + u, centre + r - u, p.startColor);
    }
    Slot& slot = SlotFor(&renderer);
    q.Into(*slot.mesh, -forward);
    return slot.mesh;
}

std::shared_ptr<Mesh> GLDynamicGeometry::Line(const LineRenderer& line, const Camera& camera) {
    const int n = line.positionCount();
    // Two points make the first segment, and they also keep count - 1 below from being zero.
    if (n < 2) return nullptr;
    const Matrix4x4 toWorld = line.localToWorldMatrix();
    std::vector<Vector3> points;
    for (const Vector3& p : line.positions()) points.push_back(line.useWorldSpace() ? p : toWorld.MultiplyPoint3x4(p));
    // The first point is repeated at the end, so the closing segment needs no case of its own.
    if (line.loop()) points.push_back(points.front());
    const Vector3 eye = camera.transform().position();
    const size_t count = points.size();
    QuadBuilder q;
    auto sideAt = [&](size_t i) {
        // The direction runs from the previous point to the next, so both segments meeting at a
        // point get the same side vector and join without a gap. The two end points use their
        // single neighbour.
        Vector3 along = points[std::min(i + 1, count - 1)] - points[i == 0 ? 0 : i - 1];
        Vector3 side = Vector3::Cross(along, eye - points[i]).normalized();
        // Measured by point index, not by distance. Of three points the middle one has t = 0.5, so
        // widths 2 and 4 give 3 there, or 1.5 to each side.
        float t = static_cast<float>(i) / static_cast<float>(count - 1);
        return side * (Mathf::Lerp(line.startWidth(), line.endWidth(), t) * 0.5f);
    };
    for (size_t i = 0; i + 1 < count; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(count - 1);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
        const Vector3 s0 = sideAt(i), s1 = sideAt(i + 1);
        const Color c0 = Color::Lerp(line.startColor(), line.endColor(), t0);
        const Color c1 = Color::Lerp(line.startColor(), line.endColor(), t1);
        const size_t base = q.vertices.size();
        q.Quad(points[i] + s0, points[i + 1] + s1, points[i + 1] - s1, points[i] - s0, c0, {t0, 0}, {t1, 1});
        // Quad gave all four corners c0; its second and third corners lie at point i + 1 and take
        // that point's colour, so the gradient runs on into the next segment.
        q.colors[base + 1] = q.colors[base + 2] = c1;
    }
    Slot& slot = SlotFor(&line);
    q.Into(*slot.mesh, (camera.transform().forward()) * -1.0f);
    return slot.mesh;
}

std::shared_ptr<Mesh> GLDynamicGeometry::Text(const TextMesh& text) {
    const Font& font = *text.font();
    const int size = text.fontSize() > 0 ? text.fontSize() : font.fontSize();
    // Small sizes are drawn larger and scaled down, so close-up text stays sharp.
    const int rasterSize = std::max(size, 48);
    const float unit = text.characterSize() * 0.1f; // local units per pixel at `size`
    // Size 16 is rasterised at 48, so each raster pixel counts for a third of a unit and the text
    // keeps its size.
    const float rasterUnit = unit * static_cast<float>(size) / static_cast<float>(rasterSize);
    const Color c = text.color();
    // The font's address and the atlas generation are part of the key because the uvs stored in
    // the mesh point into that atlas.
    std::string key = text.text() + '\x1f' + std::to_string(size) + '\x1f' + std::to_string(text.characterSize()) +
                      '\x1f' + std::to_string(text.lineSpacing()) + '\x1f' +
                      std::to_string(static_cast<int>(text.anchor())) + '\x1f' +
                      std::to_string(static_cast<int>(text.alignment())) + '\x1f' + std::to_string(c.r) + ',' +
                      std::to_string(c.g) + ',' + std::to_string(c.b) + ',' + std::to_string(c.a) + '\x1f' +
                      std::to_string(reinterpret_cast<uintptr_t>(&font)) + '\x1f' + std::to_string(atlas_.generation());
    // Asked for before the key is compared, so a text that doesn't change still marks its slot as
    // used and keeps its mesh.
    Slot& slot = SlotFor(&text);
    if (slot.key == key) return slot.mesh->vertexCount() > 0 ? slot.mesh : nullptr;

    const Rect block = text.LocalRect();
    const std::vector<float> widths = text.LineWidths();
    const float lineHeight = static_cast<float>(font.lineHeight(size)) * text.lineSpacing() * unit;
    float ascent = 0, descent = 0;
    font.VerticalMetrics(size, ascent, descent);
    const float alignFraction = text.alignment() == TextAlignment::Left     ? 0.0f
                                : text.alignment() == TextAlignment::Center ? 0.5f
                                                                            : 1.0f;
    QuadBuilder q;
    size_t line = 0;
    float penX = block.x + (block.width - widths[0]) * alignFraction;
    // The first baseline lies one ascent below the top of the block.
    float baseline = block.yMax() - ascent * unit;
    for (char32_t ch : Font::DecodeUtf8(text.text())) {
        if (ch == U'\n') {
            ++line;
            penX = block.x + (block.width - (line < widths.size() ? widths[line] : 0)) * alignFraction;
            baseline -= lineHeight;
            continue;
        }
        CharacterInfo info;
        // Skipped characters move the pen by nothing, just as LineWidths adds nothing for them.
        if (!font.GetCharacterInfo(ch, size, text.fontStyle(), info)) continue;
        // Glyphs without a picture draw no quad but still advance the pen below.
        if (const GLGlyphAtlas::Glyph* g = atlas_.Find(font, ch, rasterSize); g && g->width > 0) {
            const float x0 = penX + g->left * rasterUnit, x1 = x0 + g->width * rasterUnit;
            const float y0 = baseline + g->bottom * rasterUnit, y1 = y0 + g->height * rasterUnit;
            q.Quad({x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, c, {g->u0, g->v0}, {g->u1, g->v1});
        }
        // The advance is taken at the layout size, not the raster size, so the lines come out as
        // wide as LineWidths measured them.
        penX += static_cast<float>(info.advance) * unit;
    }
    // The atlas may have started afresh while this text was drawn into it: then the key
    // (with the new generation) no longer matches and the next frame makes it again.
    slot.key = key;
    // The quads wind clockwise as seen from negative z, so the normal points that way.
    q.Into(*slot.mesh, Vector3::back);
    return slot.mesh->vertexCount() > 0 ? slot.mesh : nullptr;
}

} // namespace engine::gl

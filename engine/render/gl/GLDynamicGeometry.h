#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
class Camera;
class LineRenderer;
class Mesh;
class ParticleSystem;
class ParticleSystemRenderer;
class TextMesh;
} // namespace engine

namespace engine::gl {

class GLGlyphAtlas;

// Meshes the renderer builds on the CPU for what has no mesh of its own: particles and lines
// as camera-facing quads (in world space, made again for each camera), and 3D text as glyph
// quads in the object's space (made again only when the text or the glyph atlas changes).
// Each owner keeps one mesh, so the mesh cache updates its buffers in place.
class GLDynamicGeometry {
public:
    explicit GLDynamicGeometry(GLGlyphAtlas& atlas) : atlas_(atlas) {}

    // null when there is nothing to draw.
    std::shared_ptr<Mesh> Particles(const ParticleSystemRenderer& renderer, const ParticleSystem& system,
                                    const Camera& camera);
    std::shared_ptr<Mesh> Line(const LineRenderer& line, const Camera& camera);
    // White glyphs with the text colour as vertex colour; draw with the atlas texture.
    std::shared_ptr<Mesh> Text(const TextMesh& text);

    // Forgets the meshes of owners not drawn since the last call.
    void EndFrame();

private:
    struct Slot {
        std::shared_ptr<Mesh> mesh;
        bool used = false;
        std::string key; // text: what the mesh was made from
    };
    Slot& SlotFor(const void* owner);

    GLGlyphAtlas& atlas_;
    std::unordered_map<const void*, Slot> slots_;
};

} // namespace engine::gl

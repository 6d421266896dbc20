#pragma once
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemRenderMode { Billboard, Stretch, HorizontalBillboard, VerticalBillboard };

// Draws the particles of the ParticleSystem on the same object as camera-facing quads.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderMode renderMode() const { return renderMode_; }
    void set_renderMode(ParticleSystemRenderMode m) { renderMode_ = m; }

    // The particles' box, each grown by its size.
    Bounds bounds() const override;
    Bounds localBounds() const override;

private:
    friend void RegisterRenderTypes();
    // The box in the particles' own space; false when there are none.
    bool ParticleBounds(Bounds& out, bool& worldSpace) const;

    ParticleSystemRenderMode renderMode_ = ParticleSystemRenderMode::Billboard;
};

} // namespace engine

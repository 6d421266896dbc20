/*
 * Measures the box around the live particles of the ParticleSystem on the same object. Both public
 * queries go through ParticleBounds, which also reports the space its box is in, and they convert
 * only when that is not the space asked for.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

bool ParticleSystemRenderer::ParticleBounds(Bounds& out, bool& worldSpace) const {
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particleCount() == 0) return false;
    worldSpace = system->simulationSpace() == ParticleSystemSimulationSpace::World;
    bool first = true;
    for (const Particle& p : system->GetParticles()) {
        Bounds b(p.position, Vector3::one * p.startSize);
        // The first particle replaces out, so whatever the caller left in it cannot widen the
        // result.
        if (first) out = b;
        else out.Encapsulate(b);
        first = false;
    }
    return true;
}

Bounds ParticleSystemRenderer::localBounds() const {
    Bounds b;
    bool world = false;
    if (!ParticleBounds(b, world)) return {};
    return world ? TransformBounds(b, worldToLocalMatrix()) : b;
}

Bounds ParticleSystemRenderer::bounds() const {
    Bounds b;
    bool world = false;
    if (!ParticleBounds(b, world)) return TransformBounds({}, localToWorldMatrix());
    return world ? b : TransformBounds(b, localToWorldMatrix());
}

} // namespace engine

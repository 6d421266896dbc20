/*
 * Emits particles and moves them on the CPU. Enabled systems register themselves in a list that
 * allSystems exposes. Simulate ages and moves the live particles, then turns elapsed time into new
 * ones through EmitOne, which Emit also calls directly. The play state decides how much of this
 * runs: a paused system is frozen, while a stopped one still finishes the particles it has.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A function-local static, so the list is constructed on first use. It holds Refs, and allSystems
// skips those that no longer resolve.
std::vector<Ref<ParticleSystem>>& Enabled() {
    static std::vector<Ref<ParticleSystem>> systems;
    return systems;
}
constexpr float kGravity = 9.81f;
} // namespace

std::vector<ParticleSystem*> ParticleSystem::allSystems() {
    std::vector<ParticleSystem*> out;
    for (const auto& r : Enabled())
        if (ParticleSystem* p = r.Get()) out.push_back(p);
    return out;
}

void ParticleSystem::Awake() { random_.seed(randomSeed_); }

void ParticleSystem::OnEnable() {
    RenderSystem::EnsureAdded();
    // Removes this system before adding it, so it is listed once, and drops dead entries along the
    // way.
    std::erase_if(Enabled(), [&](const Ref<ParticleSystem>& r) { return !r || r.Get() == this; });
    Enabled().emplace_back(this);
    if (playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() {
    std::erase_if(Enabled(), [&](const Ref<ParticleSystem>& r) { return !r || r.Get() == this; });
}

// Restarts the random sequence at once, so the same seed and the same calls repeat the same
// emission.
void ParticleSystem::set_randomSeed(uint32_t seed) {
    randomSeed_ = seed;
    random_.seed(seed);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // f is not called on this system separately here, so the search has to return it along with
    // the children.
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>()) f(*p);
}

bool ParticleSystem::isEmitting() const { return state_ == State::Playing && (loop_ || time_ < duration_); }

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        // Only a stopped system starts over; a paused one resumes with its time and partial
        // particle intact.
        if (p.state_ == State::Stopped) {
            p.time_ = 0;
            p.emitDebt_ = 0;
        }
        p.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& p) {
        p.state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.state_ = State::Paused; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

float ParticleSystem::Random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

void ParticleSystem::EmitOne() {
    // At the limit the request is dropped. Simulate still pays off its debt, so no burst follows
    // once there is room again.
    if (particleCount() >= maxParticles_) return;
    Vector3 position, direction = Vector3::forward;
    switch (shape_.shapeType) {
    case ParticleSystemShapeType::Cone: {
        // The square root spreads points evenly over the disc; a plain random radius would crowd
        // them at the centre.
        float r = shape_.radius * std::sqrt(Random01()), a = 2 * Mathf::PI * Random01();
        position = {r * std::cos(a), r * std::sin(a), 0};
        float spread = shape_.angle * Random01() * Mathf::Deg2Rad, around = 2 * Mathf::PI * Random01();
        direction = {std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around), std::cos(spread)};
        break;
    }
    case ParticleSystemShapeType::Sphere: {
        // An even z together with an even angle covers the sphere's surface uniformly, and the
        // cube root below does the same for its volume.
        float z = 2 * Random01() - 1, a = 2 * Mathf::PI * Random01(), s = std::sqrt(std::max(0.0f, 1 - z * z));
        direction = {s * std::cos(a), s * std::sin(a), z};
        position = direction * (shape_.radius * std::cbrt(Random01()));
        break;
    }
    case ParticleSystemShapeType::Box:
        position = {(Random01() - 0.5f) * shape_.box.x, (Random01() - 0.5f) * shape_.box.y,
                    (Random01() - 0.5f) * shape_.box.z};
        break;
    }
    Particle p;
    p.position = position;
    p.velocity = direction * startSpeed_;
    // World-space particles are converted once, at birth, so later movement of the transform does
    // not carry them along.
    if (simulationSpace_ == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(position);
        p.velocity = transform().TransformDirection(direction) * startSpeed_;
    }
    p.startLifetime = p.remainingLifetime = startLifetime_;
    p.startSize = startSize_;
    p.startColor = startColor_;
    if (p.remainingLifetime > 0) particles_.push_back(p);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (state_ == State::Paused || deltaTime <= 0) return;

    // Existing particles first, so new ones start their whole lifetime from now.
    Vector3 gravity = Vector3::down * (kGravity * gravityModifier_);
    // Local particles keep positions and velocities in the system's own frame, so gravity is
    // turned into that frame to keep pulling down in the world.
    if (simulationSpace_ == ParticleSystemSimulationSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.remainingLifetime -= deltaTime;
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (state_ != State::Playing) return;
    // A system that does not loop emits only up to its end: at time 0.9 of duration 1, a step of
    // 0.25 counts as 0.1.
    float emitting = loop_ ? deltaTime : std::max(0.0f, std::min(time_ + deltaTime, duration_) - time_);
    // Carries fractions between steps: a rate of 10 with steps of 0.016 adds 0.16 each time, so
    // the seventh step reaches 1.12, emits one particle and keeps 0.12.
    emitDebt_ += emissionRate_ * emitting;
    while (emitDebt_ >= 1) {
        EmitOne();
        emitDebt_ -= 1;
    }
    time_ += deltaTime;
    if (loop_) {
        // Keeps the overshoot, so 5.1 with duration 5 becomes 0.1. The guard avoids fmod by zero,
        // which gives NaN.
        if (duration_ > 0) time_ = std::fmod(time_, duration_);
    } else if (time_ >= duration_) {
        time_ = duration_;
        // Emission has already ended, but the state stays Playing until the last particle is gone.
        if (particles_.empty()) state_ = State::Stopped;
    }
}

} // namespace engine

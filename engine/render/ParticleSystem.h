#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Cone, Box };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 0;
    float remainingLifetime = 0; // dies at 0
    float startSize = 1;
    Color startColor = Color::white;
};

// Where new particles start and which way they fly, in the object's frame. Cone: from a disc
// of `radius` at the origin, outwards up to `angle` degrees from +z. Sphere: from inside the
// sphere, straight out. Box: from inside a box of size `box`, along +z.
struct ParticleSystemShape {
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;
    Vector3 box{1, 1, 1};
};

// A small CPU particle emitter for effects (sparks, smoke, the finish line). While playing it
// emits emissionRate particles per second for `duration` seconds (forever when looping); each
// flies at startSpeed, falls by gravityModifier × 9.81 m/s² and dies after startLifetime.
// Particles age on scaled time: the render system steps every enabled system after Update.
// Particles live in the object's frame, or in the world with simulationSpace World (then they
// stay behind a moving emitter). Random choices come from the system's own generator, seeded
// by randomSeed, so they do not disturb the game's.
class ParticleSystem : public Component {
public:
    // Playing: emitting and ageing. Stopped: no emission; particles still age and die. Paused: frozen.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const;
    // Playing, or particles still alive.
    bool IsAlive() const { return isPlaying() || !particles_.empty(); }

    // Starts from the beginning of the duration (a paused system carries on where it was).
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances the system by `deltaTime` seconds (what the render system does each frame).
    void Simulate(float deltaTime);

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& GetParticles() const { return particles_; }
    // Seconds into the current duration.
    float time() const { return time_; }

    float duration() const { return duration_; }
    void set_duration(float s) { duration_ = s; }
    bool loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool on) { playOnAwake_ = on; }
    float emissionRate() const { return emissionRate_; }
    void set_emissionRate(float perSecond) { emissionRate_ = perSecond; }
    float startLifetime() const { return startLifetime_; }
    void set_startLifetime(float s) { startLifetime_ = s; }
    float startSpeed() const { return startSpeed_; }
    void set_startSpeed(float v) { startSpeed_ = v; }
    float startSize() const { return startSize_; }
    void set_startSize(float s) { startSize_ = s; }
    Color startColor() const { return startColor_; }
    void set_startColor(const Color& c) { startColor_ = c; }
    float gravityModifier() const { return gravityModifier_; }
    void set_gravityModifier(float g) { gravityModifier_ = g; }
    int maxParticles() const { return maxParticles_; }
    void set_maxParticles(int n) { maxParticles_ = n; }
    ParticleSystemSimulationSpace simulationSpace() const { return simulationSpace_; }
    void set_simulationSpace(ParticleSystemSimulationSpace s) { simulationSpace_ = s; }
    ParticleSystemShape& shape() { return shape_; }
    const ParticleSystemShape& shape() const { return shape_; }
    uint32_t randomSeed() const { return randomSeed_; }
    // Also restarts the generator.
    void set_randomSeed(uint32_t seed);

    // Enabled systems on active objects, in the order they were enabled.
    static std::vector<ParticleSystem*> allSystems();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterRenderTypes();
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void ForSelfAndChildren(bool withChildren, F f);
    void EmitOne();
    float Random01();

    State state_ = State::Stopped;
    float time_ = 0;
    float emitDebt_ = 0; // fraction of a particle owed by the emission rate
    std::vector<Particle> particles_;
    std::mt19937 random_;

    float duration_ = 5;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float emissionRate_ = 10;
    float startLifetime_ = 5;
    float startSpeed_ = 5;
    float startSize_ = 1;
    Color startColor_ = Color::white;
    float gravityModifier_ = 0;
    int maxParticles_ = 1000;
    ParticleSystemSimulationSpace simulationSpace_ = ParticleSystemSimulationSpace::Local;
    ParticleSystemShape shape_;
    uint32_t randomSeed_ = 0;
};

} // namespace engine

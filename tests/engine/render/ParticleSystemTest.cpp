/*
 * Steps particle systems through frames of 0.1 s and checks how many particles live and where they
 * are. Emitter builds the system with round numbers, one new particle a frame and ten frames of
 * life, so that the expected counts can be worked out by hand. The tests then follow continuous
 * emission, pausing, bursts, one-shot play and world-space simulation.
 */
#include "engine/render/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Particles : public EngineTest {
protected:
    // An emitter of 10 particles a second that live 1 s and fly 2 m/s straight ahead.
    ParticleSystem* Emitter(bool playOnAwake = true) {
        GameObject* go = GameObject::Create("sparks");
        // Added disabled so that the settings, play on awake among them, are in place when
        // set_enabled(true) wakes the component.
        auto* p = go->AddDisabledComponent<ParticleSystem>();
        p->set_playOnAwake(playOnAwake);
        p->set_emissionRate(10);
        p->set_startLifetime(1);
        p->set_startSpeed(2);
        // Without angle and radius the particles start at the emitter's position and fly straight
        // along its +z, which makes their path exact.
        p->shape().angle = 0;
        p->shape().radius = 0;
        p->set_enabled(true);
        return p;
    }
};

} // namespace

TEST_F(Particles, EmitAgeAndDie) {
    ParticleSystem* p = Emitter();
    EXPECT_TRUE(p->isPlaying());
    Frames(5, 0.1);
    EXPECT_EQ(p->particleCount(), 5);
    // The oldest has flown 2 m/s for the 4 frames since it was made, along +z.
    const Particle& oldest = p->GetParticles().front();
    // Made in the first of five frames and aged in the four after it: 1 - 4 × 0.1 = 0.6.
    EXPECT_NEAR(oldest.remainingLifetime, 0.6f, 1e-4f);
    EXPECT_NEAR(oldest.position.z, 0.8f, 1e-4f);

    Frames(20, 0.1);
    // At 10 a second and 1 s of life about 10 are alive; the margin of one absorbs rounding of the
    // 0.1 s steps.
    EXPECT_GE(p->particleCount(), 9); // as many are born as die
    EXPECT_LE(p->particleCount(), 11);

    // Stop ends the emission but lets living particles age out, so IsAlive outlasts isPlaying. The
    // 12 frames cover 1.2 s, longer than any has left.
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_TRUE(p->IsAlive());
    Frames(12, 0.1);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->IsAlive());
}

TEST_F(Particles, NothingMovesAtTimeScaleZeroOrWhilePaused) {
    ParticleSystem* p = Emitter();
    Frames(3, 0.1);
    Time::set_timeScale(0);
    // Ten frames would be a whole lifetime, so a particle that aged at time scale 0 would be gone;
    // the paused stretch below uses the same length.
    Frames(10, 0.1);
    EXPECT_EQ(p->particleCount(), 3);
    Time::set_timeScale(1);
    p->Pause();
    Frames(10, 0.1);
    EXPECT_EQ(p->particleCount(), 3);
    p->Play(); // carries on
    Frames(1, 0.1);
    // 3 + 1 = 4: play resumes with the old particles, where a cleared restart would give 1.
    EXPECT_EQ(p->particleCount(), 4);
}

TEST_F(Particles, EmitBurstsAndOneShotSystemsStopThemselves) {
    ParticleSystem* p = Emitter(false);
    EXPECT_FALSE(p->isPlaying());
    // Emit works on a system that isn't playing, and its particles age and die all the same.
    p->Emit(3);
    EXPECT_EQ(p->particleCount(), 3);
    Frames(11, 0.1);
    EXPECT_EQ(p->particleCount(), 0);

    p->set_loop(false);
    // 0.55 s at 10 a second makes 5 whole particles. After 0.8 s none has reached its 1 s of life,
    // so all five are still there.
    p->set_duration(0.55f);
    p->Play();
    Frames(8, 0.1);
    EXPECT_EQ(p->particleCount(), 5); // emission ended with the duration
    EXPECT_TRUE(p->isPlaying());      // until the last one dies
    Frames(10, 0.1);
    EXPECT_FALSE(p->isPlaying());

    p->set_maxParticles(2);
    // The earlier particles are dead, so the limit of 2 alone cuts the five asked for.
    p->Emit(5);
    EXPECT_EQ(p->particleCount(), 2);
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAndFall) {
    ParticleSystem* p = Emitter(false);
    p->set_simulationSpace(ParticleSystemSimulationSpace::World);
    p->set_startSpeed(0);
    p->set_gravityModifier(1);
    p->transform().set_position({5, 10, 0});
    auto* renderer = p->gameObject().AddComponent<ParticleSystemRenderer>();
    p->Emit(1);
    // The emitter moves after the particle was made; in world space the particle keeps x = 5.
    p->transform().set_position({50, 10, 0});
    Frames(2, 0.1);
    const Particle& q = p->GetParticles().front();
    EXPECT_FLOAT_EQ(q.position.x, 5);
    EXPECT_NEAR(q.velocity.y, -9.81f * 0.2f, 1e-4f);
    EXPECT_LT(q.position.y, 10);
    EXPECT_LT((renderer->bounds().center - q.position).magnitude(), 1e-4f);

    // Children play and stop with their parent.
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&p->transform());
    auto* inner = child->AddComponent<ParticleSystem>();
    // Stopped first, so that the child can be playing below only because its parent's Play reached
    // it.
    inner->Stop();
    p->Play();
    EXPECT_TRUE(inner->isPlaying());
    // The first argument takes the children along; the second removes living particles at once
    // instead of letting them age out.
    p->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(inner->isPlaying());
    EXPECT_EQ(p->particleCount(), 0);
}

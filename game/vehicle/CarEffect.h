#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <array>
#include <memory>
#include <vector>

namespace DevAroridi {

class BaseCar;
class Car;
class CarLightsInfo;

// The visual effects of a race car: tyre smoke at the rear wheels from the slips, short
// afterburner bursts with a flash of light and a sound, brake lights, sparks where the body
// touches something and, for the player's car, skid marks.
class CarEffect : public engine::Component {
public:
    static constexpr int MaxSmokeRate = 50;
    static constexpr float BurstTime = 1.0f; // s

    // A spark in use and the other collider of its contact (held by id, so a destroyed
    // collider cannot be mistaken for a new one at the same address).
    struct SparkEntry {
        engine::ObjectId other;
        engine::Ref<engine::ParticleSystem> spark;
    };
    std::vector<SparkEntry> sparkEffects;
    engine::Ref<Car> theCar;
    std::shared_ptr<std::array<float, 4>> CurForwardSlips;
    std::shared_ptr<std::array<float, 4>> CurSidewaySlips;
    std::vector<engine::Ref<engine::ParticleSystem>> allWheelSmokes;
    std::vector<engine::Ref<engine::ParticleSystem>> allAfterBurners;
    std::vector<engine::Ref<engine::Light>> allBurnerLights;
    engine::Ref<engine::GameObject> skidmarksGameObject;
    engine::Ref<engine::GameObject> brakeLightOn;
    engine::Ref<engine::GameObject> brakeLightOff;
    engine::Ref<CarLightsInfo> carLightsInfo;
    engine::Ref<engine::MeshRenderer> brakeLightRender;
    bool isBurning = false;
    float leftBurningTime = 0;
    float leftNoneBuringTime = 0;
    float burnMinTime = 0;
    float burnMaxTime = 0;
    bool lastBrake = false;

    void Init(BaseCar* car, std::shared_ptr<std::array<float, 4>> forwardSlips,
              std::shared_ptr<std::array<float, 4>> sidewaySlips);
    void EnableAfterBurners(bool on);
    void NotifyBrake(bool on);
    void FindBrakeLightRenderer();

    // Smoke rate and size from a rear wheel's slips and the throttle.
    static int SmokeEmissionRate(float sidewaySlip, float forwardSlip, float accel);
    static float SmokeStartSize(float sidewaySlip);

    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnDestroy() override;

private:
    engine::Routine FindBrakeLightsNextFrame();
    engine::Routine FlashLight(engine::Ref<engine::Light> light);
    void PlaceSpark(engine::ParticleSystem* spark, const engine::Collision& collision);
    BaseCar* Body() const;
    // The afterburner cycle runs only for a car with afterburner points and power.
    bool hasBurnerCycle = false;
};

} // namespace DevAroridi

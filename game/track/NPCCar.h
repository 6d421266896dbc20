#pragma once
#include "game/data/NPCCarData.h"
#include "game/vehicle/BaseCar.h"

#include "engine/audio/AudioSource.h"

namespace DevAroridi {

// A traffic car: the plain chassis with a speed controller that holds it at its model's top
// speed, and a horn. Race cars that hit it push it aside.
class NPCCar : public BaseCar {
public:
    // The traffic models give no centre of mass or tyre force point: low and central, as the
    // race cars have them.
    static constexpr float MassCenterOffsetY = -0.1f;
    static constexpr float MassCenterOffsetZ = 0.0f;
    static constexpr float ForceAppPointDistance = 0.1f;
    static constexpr float WheelMass = 6;

    float maxSpeed = 0; // m/s
    float Torque = 400; // drive torque scale
    NPCCarData mNPCCarData;
    engine::Ref<engine::AudioSource> beepAudio;

    const NPCCarData& GetNpcCarData() const { return mNPCCarData; }
    // How far the car is above its top speed, as a fraction of it (0 at or below it).
    float OutOfControl() const { return outOfControl; }

    void InitNPCCar(const NPCCarData& npcCarData);
    void PlayBeepSound();
    // Motor torque below the top speed, front brakes above it.
    void ApplyTorque();
    // The wheel torque factor 0.5 - 0.5·sign(x)·sqrt|x| for x = speed - top speed, within ±1.5.
    static float SpeedControlFactor(float speedMPS, float maxSpeedMPS);

    void OnCollisionHappen(const engine::Collision& collision) override;
    void FixedUpdate() override;

private:
    float outOfControl = 0;
};

} // namespace DevAroridi

/*
 * Builds a traffic car's physics, wheels and horn from its model record, then holds it near its
 * top speed with motor torque and brakes. InitNPCCar has to run first, since it sets the torque,
 * top speed and rigidbody that the other methods use. Each physics step runs the base chassis and
 * then the speed controller, which also records how far the car is over its top speed; the car's
 * driver reads that to hold back its steering. A hit from a race car adds an impulse and sounds
 * the horn.
 */
#include "game/track/NPCCar.h"

#include "game/frame/LayerManager.h"
#include "game/frame/MaterialManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/Utility.h"
#include "game/vehicle/AntiCarRollover.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector3;

void NPCCar::InitNPCCar(const NPCCarData& record) {
    outOfControl = 0;
    mNPCCarData = record;
    Torque = record.Mass * 1.5f;
    // The record gives km/h and the controller works in m/s: 72 becomes 20.
    maxSpeed = record.MaxSpeed / 3.6f;
    carType = CarType::NPCCar;

    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) body = gameObject().AddComponent<engine::Rigidbody>();
    mRigidbody = body;
    body->set_constraints(engine::RigidbodyConstraints::FreezeRotationY);
    carDriveType = CarDriveType::FrontDrive;
    body->set_mass(record.Mass);
    body->set_drag(0);
    body->set_angularDrag(1);

    // Fills the wheel lists, so it must come before the anti-roll and centre-height steps below,
    // which read them.
    CarUtility::FindCarWheels(&gameObject(), carWheelColliders, carWheelMeshs);
    InitWheelsColliderTransform();
    InitMassCenter(record.wheelRadius, MassCenterOffsetY, MassCenterOffsetZ);
    Utility::SetGameObjectAndChildrenLayer(&gameObject(), LayerManager::CarLayer);
    WheelConfig wheel;
    wheel.WheelMass = WheelMass;
    InitWheels(wheel, record.wheelRadius, record.wheelSuspensionDistance, record.wheelSpring, record.wheelSpringDampler,
               ForceAppPointDistance, record.forwardFriction, record.sidewayFriction);
    AntiCarRollover* antiRoll = GetComponent<AntiCarRollover>();
    if (!antiRoll) antiRoll = gameObject().AddComponent<AntiCarRollover>();
    antiRoll->Init(carWheelColliders, body->mass());

    // Height of the car's origin above the bottom of the first wheel: a wheel centre at local y
    // 0.3 with radius 0.35 gives 0.05. Without a wheel model the old value stays.
    if (engine::GameObject* model0 = carWheelMeshs.empty() ? nullptr : carWheelMeshs[0].Get())
        CarCenterHeight = record.wheelRadius - transform().InverseTransformPoint(model0->transform().position()).y;
    WheelRadius = record.wheelRadius;
    MaterialManager::SetMaterialCubeMapEvnForGameObject(&gameObject());

    engine::AudioSource* horn = gameObject().AddComponent<engine::AudioSource>();
    horn->set_spatialBlend(1);
    horn->minDistance = 10;
    horn->maxDistance = 500;
    horn->dopplerLevel = 0;
    horn->set_loop(false);
    horn->set_playOnAwake(false);
    if (SoundManager* sounds = SoundManager::Instance) horn->set_clip(sounds->GetSoundLegency(record.BeepSound));
    beepAudio = horn;

    StableForce = Vector3::down * (body->mass() * 50);
    mAccel = 1;
}

void NPCCar::PlayBeepSound() {
    engine::AudioSource* horn = beepAudio.Get();
    if (horn && !horn->isPlaying()) horn->Play();
}

// Gives 0.5 exactly at the top speed, 0 at 1 m/s above it, and reaches the caps at 4 m/s below
// (1.5) and 16 m/s above (-1.5).
float NPCCar::SpeedControlFactor(float speedMPS, float maxSpeedMPS) {
    const float x = speedMPS - maxSpeedMPS;
    const float s = x >= 0 ? 1.0f : -1.0f;
    float t = 0.5f - 0.5f * s * std::sqrt(std::fabs(x));
    if (std::fabs(t) > 1.5f) t = t > 0 ? 1.5f : -1.5f;
    return t;
}

void NPCCar::ApplyTorque() {
    const float x = speedMPS - maxSpeed;
    const float t = SpeedControlFactor(speedMPS, maxSpeed);
    // A negative factor is cut to 0, so the motor never drives backwards; slowing down is left to
    // the brakes. Up to 1 m/s over the top speed, both act at once.
    for (int i = 0; i < WheelCount; ++i)
        if (engine::WheelCollider* w = Wheel(i)) w->set_motorTorque(Torque * std::max(t, 0.0f));
    // Wheels 0 and 1 get 50 per m/s of excess, so 2 m/s over gives 100. At or below the top speed
    // this writes 0, which releases them.
    for (int i = 0; i < 2; ++i)
        if (engine::WheelCollider* w = Wheel(i)) w->set_brakeTorque(std::max(50 * x, 0.0f));
    // A model without a top speed (refused by the traffic set-up) is never out of control.
    outOfControl = x >= 0 && maxSpeed > 0 ? x / maxSpeed : 0.0f;
}

void NPCCar::FixedUpdate() {
    if (!HasChassis()) return;
    BaseCar::FixedUpdate();
    ApplyTorque();
}

void NPCCar::OnCollisionHappen(const engine::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->layer() != LayerManager::CarLayer) return;
    CarManager* cars = CarManager::Instance;
    // The cast lets only race cars through; contact between two traffic cars ends at the next
    // check.
    auto* raceCar = cars ? dynamic_cast<Car*>(cars->FindCarByCollider(collision.collider)) : nullptr;
    if (!raceCar || collision.contacts.empty()) return;
    const float f = CarUtility::CalculateCollisionNpcCarForce(raceCar->GetCarBaseData().GhostLevel);
    Vector3 n = collision.contacts[0].normal;
    n.y = 0;
    n = n.normalized();
    engine::Rigidbody* other = raceCar->GetRigidbody();
    engine::Rigidbody* body = mRigidbody.Get();
    if (!other || !body) return;
    // The push grows with the race car's mass and half its speed: 1200 kg at 20 m/s with f = 1
    // gives 12000, which adds 12 m/s to a 1000 kg traffic car.
    body->AddForce(n * (other->mass() * f * std::fabs(raceCar->speedMPS * 0.5f)), engine::ForceMode::Impulse);
    PlayBeepSound();
}

} // namespace DevAroridi

#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/CarData.h"
#include "game/data/CarDriveType.h"
#include "game/data/CarType.h"
#include "game/data/WheelConfig.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Material;
struct Collision;
} // namespace engine

namespace DevAroridi {

// The chassis of every car: one rigid body on four wheel colliders, built from a car model
// (an object template) and the car's records. It keeps the wheel models in step with the
// wheel colliders each frame, and each physics step measures the speed, turns the body by
// the steer input (the yaw is set directly, growing with speed; the physics never spins the
// body about its vertical axis) and settles it after collisions.
//
// Wheel order in every list: 0 front-left, 1 front-right, 2 rear-left, 3 rear-right.
// Control is by plain field writes: mAccel (throttle), mSteer (front steer angle, degrees,
// positive to the right).
class BaseCar : public engine::Component {
public:
    static constexpr int WheelCount = 4;
    static constexpr float AngularDrag = 1.0f;
    static constexpr float collsionRmoveTime = 0.4f;            // s, decay time of accumulatedCollsionY
    static constexpr float freezeRotationFactor = 0.033333335f; // s of freeze per unit of impulse / mass
    static constexpr float maxFreezeRotationTime = 0.3f;
    static constexpr float maxStableForce = 60000.0f; // N
    // The constraints the car drives with: no spin about the vertical axis.
    static constexpr engine::RigidbodyConstraints curRigidbodyConstraints =
        engine::RigidbodyConstraints::FreezeRotationY;

    BaseCar();

    // Decorates a car with the decals of its record at the end of InitCar; the garage sets it at
    // start-up (the decal system lives above the cars).
    static inline std::function<void(BaseCar&)> ProjectDecals;

    // --- Assembly ---
    // Builds the car on this object from its model configuration and record.
    virtual void InitCar(CarType type, const CarData& carConfig, const CarBaseData& playerCarData);
    // (Re)builds the four wheel models from the wheel in use (not for traffic cars).
    void CreateWheelMeshIfNeed();
    void CreateSpoilerIfNeed();
    void CreateHoodIfNeed();
    // Shows or hides the under-light and colours it from the record.
    void CreateUnderLightIfNeed();
    // Puts each wheel collider 0.05 above its wheel model, unturned.
    void InitWheelsColliderTransform();
    // Centre of mass = the mean of the four wheels (car-local) + (0, yOffset, zOffset).
    void InitMassCenter(float wheelRadius, float yOffset, float zOffset);
    void InitWheels(const WheelConfig& wheel, float wheelRadius, float suspensionDistance, float spring,
                    float springDamper, float forceAppPointDistance, float forwardFriction, float sidewayFriction);
    void CalculateCurrentWheelFrictions(float& forward, float& sideways) const;
    void CalculateCurrentPowerAndTorque(float& power, float& torque) const;
    void CalculateAirResistanceAndDownForce(float& resistance, float& downForce) const;

    // --- Running ---
    virtual float GetWheelGraphRPM(int wheel) const;
    // {k0, cap k1, base k2}: the turn rate factor is min(k2 + k0·√|speed|, k1).
    virtual std::array<float, 3> GetSteerFactors() const;
    // The share of wheels on the ground that scales the steering (1 for a plain car).
    virtual float GetWheelOnGroundValue() const;
    virtual void OnCollisionHappen(const engine::Collision& collision);

    void UpdateWheelTransform();
    void UpdateSpeed();
    void UpdateSteerCarDirection();
    void UpdateStableCar();
    // false holds the car at its place (it can only settle vertically); true releases it.
    void EnableMove(bool enable);
    float GetEffectYPos() const;

    // Yaw (degrees) that one physics step of `dt` turns a car: dt × g × steer × factor with
    // factor = min(k[2] + k[0]·√|forwardSpeed|, k[1]), no turn for a car standing without
    // throttle, mirrored in reverse.
    static float CalculateSteerYaw(float dt, float wheelsOnGround, float steer, float forwardSpeed, float accel,
                                   const std::array<float, 3>& k, bool reverse);

    float CarSpeedToWheelRPM() const;
    float WheelRPMToCarSpeed(float rpm) const;

    const std::vector<engine::Ref<engine::WheelCollider>>& GetCarWheels() const { return carWheelColliders; }
    const std::vector<engine::Ref<engine::GameObject>>& GetCarWheelMeshs() const { return carWheelMeshs; }
    engine::Rigidbody* GetRigidbody() const { return mRigidbody.Get(); }
    engine::Vector3 Velocity() const;
    engine::Vector3 Position() const;
    const CarBaseData& GetCarBaseData() const { return mCarBaseData; }
    CarBaseData& GetCarBaseData() { return mCarBaseData; }

    float acceleration() const { return mAccel; }
    void set_acceleration(float accel) { mAccel = accel; }
    float steer() const { return mSteer; }
    void set_steer(float degrees) { mSteer = degrees; }
    float SpeedMPS() const { return speedMPS; }
    float SpeedKMPH() const { return speedMPS * 3.6f; }
    float SpeedSign() const { return speedSign; }

    // Per frame: the wheel models follow the wheel colliders.
    void Update() override;
    // Per physics step: speed, steering, settling.
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    // --- Fields ---
    std::vector<engine::Ref<engine::WheelCollider>> carWheelColliders;
    std::vector<engine::Ref<engine::GameObject>> carWheelMeshs;
    CarDriveType carDriveType = CarDriveType::FrontDrive;
    engine::Ref<engine::Rigidbody> mRigidbody;
    float mAccel = 0; // throttle 0..1 (the ghost pacer writes 0.1 to 3)
    float mSteer = 0; // degrees
    bool IsReverseGear = false;
    float speedMPS = 0;
    float speedSign = 0;
    float SpeedForward = 0; // m/s, signed along the car's forward axis
    CarData CarConfig;
    CarBaseData mCarBaseData;
    WheelConfig mWheelConfig; // the wheel in use
    float CarCenterHeight = 0;
    // The car's driver component (set by the driver itself).
    engine::Ref<engine::Component> TheAI;
    CarType carType = CarType::MyCar;
    float WheelRadius = 0;
    engine::Ref<engine::GameObject> SpoilerGameObject;
    engine::Ref<engine::GameObject> HoodGameObject;
    std::array<float, 3> baseSteerFactors{0.4f, 4.0f, 1.0f};
    bool isFreezingRotation = false;
    float accumulatedCollsionY = 0; // N·s still to be answered with a downward force
    float freezeRotationTime = 0;
    engine::Vector3 roadNormal;
    engine::Vector3 StableForce;
    std::shared_ptr<engine::Material> BodyMaterial;
    std::shared_ptr<engine::Material> UnderLightMaterial;
    engine::Ref<engine::GameObject> UnderLightGameObject;
    // The licence text's scale as the model made it: CarUtility::ShowCarLicense scales from it,
    // so writing the plate again does not shrink it again.
    std::optional<engine::Vector3> licenseNumberBaseScale;

protected:
    void AccumulatedCollsion(const engine::Collision& collision);
    void FreezeRotation(const engine::Collision& collision);
    // The body's constraints from the drive constraints, the start hold and the freeze.
    void ApplyConstraints();
    // Inline: the chassis and drivetrain steps ask for each wheel several times a step.
    engine::WheelCollider* Wheel(int i) const {
        return i >= 0 && i < static_cast<int>(carWheelColliders.size()) ? carWheelColliders[i].Get() : nullptr;
    }
    engine::GameObject* WheelMesh(int i) const {
        return i >= 0 && i < static_cast<int>(carWheelMeshs.size()) ? carWheelMeshs[i].Get() : nullptr;
    }
    // The body and the four wheels, each handle looked up once for a whole physics step (every
    // look-up checks that its object still lives).
    struct Chassis {
        engine::Rigidbody* body = nullptr;
        engine::WheelCollider* wheels[WheelCount] = {};
    };
    // false when the body or a wheel is missing.
    bool GetChassis(Chassis& chassis) const {
        chassis.body = mRigidbody.Get();
        if (!chassis.body) return false;
        LookUpWheels(chassis.wheels);
        for (engine::WheelCollider* w : chassis.wheels)
            if (!w) return false;
        return true;
    }
    // The wheel colliders as their handles resolve now (nullptr for a missing one).
    void LookUpWheels(engine::WheelCollider* (&wheels)[WheelCount]) const {
        for (int i = 0; i < WheelCount; ++i) wheels[i] = Wheel(i);
    }
    bool HasChassis() const {
        Chassis chassis;
        return GetChassis(chassis);
    }
    // The chassis' part of a physics step (speed, steering, settling), for a FixedUpdate that
    // has found the chassis itself.
    void StepChassis(const Chassis& chassis);

    // EnableMove(false) is in force: x and z held as well.
    bool isHeldInPlace = false;

private:
    // The wheels' colliders and model transforms as their handles last resolved. Kept while no
    // object has been destroyed since and the handles name the same objects, so the frame's
    // wheel update reads neither the handle table nor the models' game objects.
    struct WheelParts {
        std::uint64_t at = ~std::uint64_t{0};
        engine::WheelCollider* colliders[WheelCount] = {};
        engine::Transform* models[WheelCount] = {};
        // The colliders' transforms (a component keeps its owner's for life): the frame's update
        // then reads nothing else of a collider's first line.
        engine::Transform* frames[WheelCount] = {};
        engine::ObjectId colliderIds[WheelCount];
        engine::ObjectId modelIds[WheelCount];
    };
    const WheelParts& ResolveWheelParts();
    WheelParts wheelParts;
    // UpdateWheelTransform; with throughWorld each model is put on its wheel's GetFramePosition(),
    // else (each frame) on GetWorldPosition(), in the car's frame where it shares the car with its wheel.
    void UpdateWheelModels(bool throughWorld);

    void UpdateSpeed(engine::Rigidbody& body);
    void UpdateSteerCarDirection(engine::Rigidbody& body, engine::WheelCollider* front0, engine::WheelCollider* front1);
    void UpdateStableCar(engine::Rigidbody& body);
};

} // namespace DevAroridi

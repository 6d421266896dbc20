#pragma once
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarSound.h"

#include <array>
#include <memory>
#include <vector>

namespace DevAroridi {

class CarCheckPoint;

// A race car: the chassis of BaseCar with an engine, a gearbox, brakes and aerodynamic
// forces. The engine speed follows the driven wheels (through a motor-wheel speed that
// chases them at a limited rate) times the ratio engaged; the torque comes from the power
// and peak torque and fades above the normal engine speed. The automatic gearbox shifts on
// the displayed engine speed and per-gear speed thresholds; a manual one moves on request.
//
// Control fields: mAccel, mSteer (BaseCar), Brake, HandBrake (no effect), IsATGears; gear
// requests through PollGears.
class Car : public BaseCar {
public:
    static constexpr float WheelRPMAddSpeed = 1500.0f; // rpm per second
    static constexpr float WheelRPMDecSpeed = 1500.0f;
    static constexpr float smoothRPMDelta = 100.0f;  // rpm
    static constexpr float RPMSmoothTime = 0.1f;     // s, of the motor-wheel and displayed speeds
    static constexpr float CoastDeceleration = 0.3f; // × g, without throttle

    Car();

    void InitCar(CarType type, const CarData& carConfig, const CarBaseData& playerCarData) override;
    std::array<float, 3> GetSteerFactors() const override;
    // Grounded wheels / wheel count.
    float GetWheelOnGroundValue() const override;

    void InitParam();
    void InitGears();
    // Forward speed (m/s) at an engine speed in a gear (1-based).
    float EngineRPMToCarSpeed(float rpm, int gear) const;
    float CalculateTorque(bool isReverseGear) const;
    // The gear buttons: only with the manual gearbox.
    void PollGears(bool addOrDec);
    // One gear up (true) or down (false) within 1..gearsNum; the shift sound plays on a change.
    void pollGears(bool addOrDec);
    int GetDisplayCurrentEngineRPM() const { return static_cast<int>(currentDisplayCurrentEngineRPM); }
    float GetCurrentWheelRPM(int wheel) const { return GetWheelGraphRPM(wheel); }
    float GetCurrentGearMaxWheelRPM() const;
    // The ratio engaged: reverse or the current forward gear.
    float CurrentGearRatio() const;
    CarSound* GetCarSound() const { return curCarSound.Get(); }
    int CurrentPower() const { return curPower; }

    // Per physics step: the chassis steps, then the drivetrain.
    void FixedUpdate() override;
    void UpdateSlips();
    void UpdateMotorWheelRPM();
    void UpdateEngineRPM();
    void UpdateDisplayRPM();
    void UpdateGears();
    // Written to the wheels only when it changes.
    void SetBrakeTorque(float torque);
    void SetMotorTorque(float torque);
    void ApplyDragForce();

    // --- Engine and gearbox ---
    float IdleRPM = 0;
    float MaxEnginePower = 0;  // kW
    float MaxEngineTorque = 0; // N·m
    float MaxNormalRPM = 0;
    float MaxEngineRPM = 0;
    float MaxSteerAngle = 0; // degrees
    float BrakeTorque = 0;   // N·m
    float BrakeFrontPercentage = 0;
    std::vector<float> FinalGears; // overall ratio of each forward gear
    float RGears = 0;
    int gearsNum = 0;
    float AirResistance = 0;
    float AirDownForce = 0;
    float RollFriction = 0; // loaded, not used
    float DecGearRPM = 0;
    float AddGearRPM = 0;
    int CurrentGear = 1;

    // --- Control ---
    bool IsATGears = true;
    bool Brake = false;
    bool HandBrake = false;

    engine::Ref<CarSound> curCarSound;
    // The checkpoints this car has touched in the race (attached at assembly).
    engine::Ref<CarCheckPoint> carCheckPoint;
    int curPower = 0;
    float currentEngineRPM = 0;
    float currentDisplayCurrentEngineRPM = 0;
    float currentBrakeTorque = 0;
    std::vector<float> carSpeedAtGearToUp;   // m/s, per gear index
    std::vector<float> carSpeedAtGearToDown; // m/s, per gear index
    // Tyre slips of each wheel, shared with the effects and the sound.
    std::shared_ptr<std::array<float, 4>> CurForwardSlips;
    std::shared_ptr<std::array<float, 4>> CurSidewaySlips;
    float curMotorWheelRPM = 0;
    float destMotorWheelRPM = 0;
    float carSpeedToWheelRPM = 0;

private:
    // The step's parts as FixedUpdate looked them up.
    void UpdateSlips(engine::WheelCollider* const (&wheels)[WheelCount]);
    void SetMotorTorque(engine::WheelCollider* const (&wheels)[WheelCount], float torque);
    void ApplyDragForce(engine::Rigidbody& body);
};

} // namespace DevAroridi

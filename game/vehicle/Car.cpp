/*
 * Turns the speed of the driven wheels into engine speed, gear and torque once per physics step,
 * and pushes the results back to the wheel colliders and the body. Each stage leaves its result in
 * a field that the next one reads: curMotorWheelRPM, then currentEngineRPM, then the displayed
 * speed, then CurrentGear, then the torque, so the call order in FixedUpdate matters. InitCar
 * copies the limits and ratios these stages divide by and compare with, so it has to run before
 * the first step.
 */
#include "game/vehicle/Car.h"

#include "game/track/CarCheckPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector3;

// The slip arrays exist from construction on because InitCar hands these same pointers to the
// sound. UpdateSlips writes into them in place; pointing the fields at new arrays would leave the
// sound reading old values.
Car::Car()
    : CurForwardSlips(std::make_shared<std::array<float, 4>>()),
      CurSidewaySlips(std::make_shared<std::array<float, 4>>()) {}

void Car::InitCar(CarType type, const CarData& carConfig, const CarBaseData& playerCarData) {
    BaseCar::InitCar(type, carConfig, playerCarData);
    // Every race car drives its rear wheels, whatever the model's DriveType says.
    carDriveType = CarDriveType::RearDrive;
    // An existing component is reused, so a second InitCar does not stack another tracker or sound
    // on the object.
    CarCheckPoint* tracker = GetComponent<CarCheckPoint>();
    if (!tracker) tracker = gameObject().AddComponent<CarCheckPoint>();
    carCheckPoint = tracker;
    tracker->Init(this);
    InitParam();
    CarSound* sound = GetComponent<CarSound>();
    if (!sound) sound = gameObject().AddComponent<CarSound>();
    curCarSound = sound;
    sound->Init(CarConfig.carSound, CurForwardSlips, CurSidewaySlips);
}

std::array<float, 3> Car::GetSteerFactors() const {
    // A model with fewer than three factors keeps the plain car's value for the missing ones.
    std::array<float, 3> k = baseSteerFactors;
    // Two configured factors {0.5, 5} with the default base give {0.5, 5, 1}; factors beyond the
    // third are ignored.
    for (size_t i = 0; i < k.size() && i < CarConfig.SteerFactors.size(); ++i) k[i] = CarConfig.SteerFactors[i];
    return k;
}

float Car::GetWheelOnGroundValue() const {
    int grounded = 0;
    for (int i = 0; i < WheelCount; ++i)
        if (engine::WheelCollider* w = Wheel(i); w && w->isGrounded()) ++grounded;
    // A missing wheel counts as airborne: three grounded wheels give 0.75, none gives 0.
    return static_cast<float>(grounded) / WheelCount;
}

// --- Set-up ---

void Car::InitParam() {
    IdleRPM = CarConfig.IdleRPM;
    MaxNormalRPM = CarConfig.MaxNormalRPM;
    MaxEngineRPM = CarConfig.MaxEngineRPM;
    MaxSteerAngle = CarConfig.MaxSteerAngle;
    BrakeTorque = CarConfig.BrakeTorque;
    BrakeFrontPercentage = CarConfig.BrakeFrontPercentage;
    CalculateCurrentPowerAndTorque(MaxEnginePower, MaxEngineTorque);
    CalculateAirResistanceAndDownForce(AirResistance, AirDownForce);
    RollFriction = mWheelConfig.RollFriction;
    DecGearRPM = CarConfig.DecGearRPM;
    AddGearRPM = CarConfig.MaxNormalRPM;
    // Comes last because the shift thresholds are computed from AddGearRPM and MaxNormalRPM set
    // above.
    InitGears();
}

void Car::InitGears() {
    gearsNum = static_cast<int>(CarConfig.Gears.size());
    FinalGears = CarConfig.GetFinalGears();
    RGears = CarConfig.GetReverseFinalGear();
    CurrentGear = 1;
    carSpeedAtGearToUp.assign(gearsNum, 0);
    carSpeedAtGearToDown.assign(gearsNum, 0);
    for (int i = 0; i < gearsNum; ++i) {
        const int gear = i + 1;
        // Low gears are left at a smaller share of their top speed. If first gear reaches 10 m/s
        // and second 16 m/s, the upshift speeds are 6 and 11.2 m/s, and second may drop to first
        // below 9 m/s. The two ranges overlap, so between 6 and 9 m/s the engine speed tests in
        // UpdateGears decide.
        const float k = i == 0 ? 0.6f : i == 1 ? 0.7f : 0.8f;
        carSpeedAtGearToUp[i] = k * EngineRPMToCarSpeed(AddGearRPM, gear);
        // The speed the next lower gear reaches at MaxNormalRPM (first gear: its own).
        carSpeedAtGearToDown[i] = 0.9f * EngineRPMToCarSpeed(MaxNormalRPM, i >= 1 ? gear - 1 : 1);
    }
}

float Car::EngineRPMToCarSpeed(float rpm, int gear) const {
    if (gear < 1 || gear > static_cast<int>(FinalGears.size())) return 0;
    // The last divisor is wheel rpm per m/s. At 6000 rpm, ratio 10 and radius 0.5 m the wheel
    // makes 600 rpm, or 10 turns of 3.14 m a second: 31.4 m/s.
    return rpm / FinalGears[gear - 1] / (60 / (WheelRadius * 6.28f));
}

float Car::CurrentGearRatio() const {
    if (IsReverseGear) return RGears;
    if (CurrentGear < 1 || CurrentGear > static_cast<int>(FinalGears.size())) return 0;
    return FinalGears[CurrentGear - 1];
}

float Car::GetCurrentGearMaxWheelRPM() const {
    const float ratio = CurrentGearRatio();
    // With no valid ratio the cap is 0, which avoids a division by zero.
    return ratio != 0 ? MaxEngineRPM / ratio : 0;
}

float Car::CalculateTorque(bool isReverseGear) const {
    float e = currentEngineRPM;
    if (!isReverseGear) {
        if (currentEngineRPM < 0) e = 0;
    } else {
        e = currentEngineRPM > 0 ? 0 : std::fabs(currentEngineRPM);
    }
    float torque = 0;
    // At the limit itself the fade has reached zero: no torque from MaxEngineRPM on.
    if (e < MaxEngineRPM) {
        // 9550 converts kW and rpm to N·m: 200 kW at 5000 rpm gives 382, cut to MaxEngineTorque if
        // that is lower. The small addend keeps the division defined at zero rpm.
        torque = std::min(MaxEnginePower * 9550 / (e + 0.001f), MaxEngineTorque);
        if (e > MaxNormalRPM) {
            // The two enclosing tests imply MaxEngineRPM > MaxNormalRPM, so the divisor is
            // positive. With limits 6000 and 8000, 7000 rpm gives 0.5, squared to a quarter of the
            // torque.
            const float fade = 1 - (e - MaxNormalRPM) / (MaxEngineRPM - MaxNormalRPM);
            torque *= fade * fade;
        }
    }
    // The reverse result is not scaled by mAccel, unlike the forward one.
    if (isReverseGear) return torque * RGears;
    const float ratio =
        CurrentGear >= 1 && CurrentGear <= static_cast<int>(FinalGears.size()) ? FinalGears[CurrentGear - 1] : 0;
    return torque * mAccel * ratio;
}

void Car::PollGears(bool addOrDec) {
    if (!IsATGears) pollGears(addOrDec);
}

void Car::pollGears(bool addOrDec) {
    const int next = addOrDec ? CurrentGear + 1 : CurrentGear - 1;
    // A request past either end is dropped before the sound, and CurrentGear stays a valid 1-based
    // index.
    if (next < 1 || next > gearsNum) return;
    CurrentGear = next;
    if (CarSound* sound = curCarSound.Get()) sound->PlayShiftGearSound();
}

// --- Each physics step ---

void Car::FixedUpdate() {
    Chassis chassis;
    if (!GetChassis(chassis)) return;
    // Runs first so that the gear logic below sees this step's speed.
    StepChassis(chassis);
    UpdateSlips(chassis.wheels);
    UpdateMotorWheelRPM();
    UpdateEngineRPM();
    UpdateDisplayRPM();
    UpdateGears();
    SetBrakeTorque(Brake ? BrakeTorque : 0);
    // A shift made in UpdateGears changes the ratio used here at once, while the engine speed
    // still comes from the previous gear until the next step.
    SetMotorTorque(chassis.wheels, CalculateTorque(false));
    ApplyDragForce(*chassis.body);
}

void Car::UpdateSlips() {
    engine::WheelCollider* wheels[WheelCount];
    LookUpWheels(wheels);
    UpdateSlips(wheels);
}

void Car::UpdateSlips(engine::WheelCollider* const (&wheels)[WheelCount]) {
    for (int i = 0; i < WheelCount; ++i) {
        const engine::WheelCollider* w = wheels[i];
        (*CurForwardSlips)[i] = w ? w->forwardSlip() : 0.0f; // 0 in the air
        (*CurSidewaySlips)[i] = w ? w->sidewaysSlip() : 0.0f;
    }
}

void Car::UpdateMotorWheelRPM() {
    carSpeedToWheelRPM = CarSpeedToWheelRPM();
    const float cap = GetCurrentGearMaxWheelRPM();
    float target = 0;
    switch (carDriveType) {
    case CarDriveType::RearDrive: target = GetWheelGraphRPM(2) * 0.5f + GetWheelGraphRPM(3) * 0.5f; break;
    case CarDriveType::FrontDrive: target = GetWheelGraphRPM(0) * 0.5f + GetWheelGraphRPM(1) * 0.5f; break;
    case CarDriveType::FourDrive:
        target = (GetWheelGraphRPM(0) + GetWheelGraphRPM(1) + GetWheelGraphRPM(2) + GetWheelGraphRPM(3)) * 0.25f;
        break;
    }
    // Limits forward rotation so the engine is not driven past MaxEngineRPM: 8000 rpm at ratio 10
    // caps the wheel at 800. Negative speeds pass through.
    if (target > cap) target = cap;
    destMotorWheelRPM = target;
    const float dt = engine::Time::fixedDeltaTime();
    // Close to the target the gap shrinks proportionally, farther away the change is linear. With
    // a 0.02 s step, a gap of 50 rpm closes by 10, and a gap of 500 by 30.
    if (std::fabs(target - curMotorWheelRPM) < smoothRPMDelta) {
        curMotorWheelRPM = engine::Mathf::Lerp(curMotorWheelRPM, target, dt / RPMSmoothTime);
    } else {
        const float rate = target > curMotorWheelRPM ? WheelRPMAddSpeed : WheelRPMDecSpeed;
        curMotorWheelRPM = engine::Mathf::MoveTowards(curMotorWheelRPM, target, rate * dt);
    }
}

void Car::UpdateEngineRPM() {
    float rpm = curMotorWheelRPM * CurrentGearRatio();
    if (rpm < 0) {
        // Keeps the sign but holds the magnitude at idle or above: with idle at 800, -500 becomes
        // -800, and a standing wheel gives +800.
        rpm = std::min(rpm, -IdleRPM);
    } else {
        rpm = std::max(rpm, IdleRPM);
    }
    currentEngineRPM = rpm;
}

void Car::UpdateDisplayRPM() {
    int n = static_cast<int>(currentEngineRPM);
    if (n < 0) {
        n = -n;
    } else if (static_cast<float>(n) > MaxEngineRPM) {
        n = static_cast<int>(MaxEngineRPM);
    }
    // The blend weight needs a step no longer than RPMSmoothTime, or the display overshoots. A
    // 0.02 s step gives 0.2, moving 3000 toward 4000 by 200.
    const float a = engine::Time::fixedDeltaTime() / RPMSmoothTime;
    currentDisplayCurrentEngineRPM = static_cast<float>(n) * a + currentDisplayCurrentEngineRPM * (1 - a);
}

void Car::UpdateGears() {
    if (!IsATGears || gearsNum < 1) return;
    const float r = static_cast<float>(GetDisplayCurrentEngineRPM());
    const int index = CurrentGear - 1;
    if (index < 0 || index >= gearsNum) return;
    if (r < DecGearRPM) {
        // A downshift needs both low engine speed and low car speed, and first gear has nowhere to
        // go. Between DecGearRPM and AddGearRPM the gear is held, and one call shifts at most
        // once.
        if (CurrentGear >= 2 && SpeedForward < carSpeedAtGearToDown[index]) pollGears(false);
    } else if (!Brake && mAccel > 0.01f && CurrentGear < gearsNum && r > AddGearRPM && speedSign > 0 &&
               SpeedForward > carSpeedAtGearToUp[index]) {
        pollGears(true);
    }
}

void Car::SetBrakeTorque(float torque) {
    // Exact comparison works because FixedUpdate passes either BrakeTorque or 0. A brake torque
    // written to a wheel elsewhere stays until this value changes.
    if (torque == currentBrakeTorque) return;
    currentBrakeTorque = torque;
    // The split is per wheel, not per axle: 3000 N·m at 0.6 puts 1800 on each front wheel and 1200
    // on each rear one.
    const float front = BrakeFrontPercentage * torque;
    const float rear = (1 - BrakeFrontPercentage) * torque;
    for (int i = 0; i < WheelCount; ++i)
        if (engine::WheelCollider* w = Wheel(i)) w->set_brakeTorque(i < 2 ? front : rear);
}

void Car::SetMotorTorque(float torque) {
    engine::WheelCollider* wheels[WheelCount];
    LookUpWheels(wheels);
    SetMotorTorque(wheels, torque);
}

void Car::SetMotorTorque(engine::WheelCollider* const (&wheels)[WheelCount], float torque) {
    // The shares add up to 1 in each drive mode. Undriven wheels are written too, with 0, so they
    // keep no torque from an earlier mode.
    float share[WheelCount] = {0, 0, 0, 0};
    switch (carDriveType) {
    case CarDriveType::RearDrive: share[2] = share[3] = 0.5f; break;
    case CarDriveType::FrontDrive: share[0] = share[1] = 0.5f; break;
    case CarDriveType::FourDrive: share[0] = share[1] = share[2] = share[3] = 0.25f; break;
    }
    for (int i = 0; i < WheelCount; ++i)
        if (engine::WheelCollider* w = wheels[i]) w->set_motorTorque(torque * share[i]);
}

void Car::ApplyDragForce() {
    if (engine::Rigidbody* body = mRigidbody.Get()) ApplyDragForce(*body);
}

void Car::ApplyDragForce(engine::Rigidbody& body) {
    const Vector3 v = body.velocity();
    const float v2 = v.sqrMagnitude();
    const Vector3 u = v.normalized();
    const Vector3 up = transform().up();
    const Vector3 drag = u * -(v2 * AirResistance);
    // Acts along the car's own up axis rather than the world's, so it presses the car onto a
    // sloped road as well.
    const Vector3 down = up * -(v2 * AirDownForce);
    Vector3 coast;
    // Near standstill the direction of travel is unreliable, and a constant force along it could
    // push the car back and forth.
    if (v2 > 0.001f) {
        // Without throttle the car slows as if braked by 0.3 g, brake pressed or not.
        const float c = mAccel <= 0.001f ? CoastDeceleration : 0.0f;
        // Gravity's y is negative, so the minus makes the factor positive: 1200 kg at 9.81 gives
        // about 3530 N against the motion.
        coast = u * -(c * body.mass() * -engine::Physics::gravity().y);
    }
    body.AddForce(drag + coast + down);
}

} // namespace DevAroridi

/*
 * Turns the tracked route into driving for a rival car. Each physics step refreshes tracking and
 * steering, then either guide drive sets wheel torque directly or free driving sets the throttle;
 * with neither switched on, the car's controls are left alone. The switches come from RaceState
 * and are read anew each step, so the race flow can change mode at any time.
 */
#include "game/track/CarAI.h"

#include "game/track/MyCarAI.h"
#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

void CarAI::Go(BaseCar* car, float start, float startWayOffset) {
    ignorePlayerCar = true;
    SmartAI::Go(car, start, startWayOffset);
    thisCar = dynamic_cast<Car*>(car);
    // Comes after the base set-up, because the launch speed is laid along the car's forward
    // direction.
    if (IsGuideDrive())
        if (Car* c = thisCar.Get()) {
            // A rolling start: 80 km/h in third gear from the first step.
            if (engine::Rigidbody* body = c->GetRigidbody())
                body->set_velocity(c->transform().forward() * AutoDriveSpeed);
            c->CurrentGear = 3;
        }
}

float CarAI::GetMaxSteerAngle() {
    const Car* c = thisCar.Get();
    return c ? c->MaxSteerAngle : SmartAI::GetMaxSteerAngle();
}

// Equal to the steering maximum, so the fraction worked out in UpdateSteerAngle is scaled back by
// the same angle.
float CarAI::GetCurrentSteerMaxAngle() { return GetMaxSteerAngle(); }

bool CarAI::IsGuideDrive() { return RaceState::Instance().IsRivalGuideDrive; }
bool CarAI::CanDrive() { return RaceState::Instance().RivalCanDrive; }

void CarAI::SetProtectRookie(int carLevel) {
    MyPlayerIsRookie = true;
    protectRookieFactor = static_cast<float>(carLevel * 100 + 100);
    // Level 0 drives at 80 % throttle, level 1 at 90 %, and other levels at full.
    rookieaAccFactor = carLevel == 0 ? 0.8f : carLevel == 1 ? 0.9f : 1.0f;
}

void CarAI::DriveStep() {
    // This class replaces the base FixedUpdate, so both stages have to be called here; they run
    // even while the car may not drive, which keeps its progress current.
    UpdateTrackingPoint();
    UpdateSteerAngle();
    Car* c = thisCar.Get();
    if (!c) return;
    if (IsGuideDrive()) {
        c->mSteer = destSteerAngle;
        c->Brake = false;
        ApplyTorque();
    } else if (CanDrive()) {
        UpdateAIDrive();
    }
}

void CarAI::UpdateAIDrive() {
    Car* c = thisCar.Get();
    if (!c) return;
    // Set afresh each step, so that the reduction for a lead does not pile up from step to step.
    c->mAccel = MyPlayerIsRookie ? rookieaAccFactor : 1.0f;
    // Rubber band: ahead of the player the rival eases off, coasting from 1000 m ahead.
    if (const MyCarAI* me = MyCarAI::Instance; me && currentProgressDistance > me->currentProgressDistance) {
        const float lead = currentProgressDistance - me->currentProgressDistance;
        // A lead of 500 m halves the throttle; from 1000 m the factor would turn negative and is
        // held at 0.
        c->mAccel *= std::max(0.0f, 1 + (lead / -200) * 0.2f);
    }
    c->mSteer = destSteerAngle;
    c->Brake = false;
}

// At exactly the target speed the factor is 0.5; it reaches 0 at 1 m/s above and brakes beyond
// that, while 4 m/s below gives the upper limit of 1.5.
float CarAI::GuideTorqueFactor(float speedMPS) {
    const float x = speedMPS - AutoDriveSpeed;
    const float s = x >= 0 ? 1.0f : -1.0f;
    float t = 0.5f - 0.5f * s * std::sqrt(std::fabs(x));
    if (std::fabs(t) > 1.5f) t = t > 0 ? 1.5f : -1.5f;
    return t;
}

void CarAI::ApplyTorque() {
    Car* c = thisCar.Get();
    if (!c) return;
    const float torque = GuideTorqueFactor(c->speedMPS) * AutoDriveTorque;
    const auto& wheels = c->GetCarWheels();
    // Drives at most the first four wheels and skips a wheel whose collider is gone.
    for (size_t i = 0; i < wheels.size() && i < 4; ++i)
        if (engine::WheelCollider* w = wheels[i].Get()) w->set_motorTorque(torque);
}

} // namespace DevAroridi

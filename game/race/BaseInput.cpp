/*
 * Turns a subclass's raw input into the car's controls. UpdateInput polls the virtual getters,
 * limits the steering rate through UpdateSteer and writes the results on the car bound by Init;
 * the gear callbacks work apart from it. The shared state is currentSteer, a factor kept between
 * calls and scaled by MaxSteerAngle where an angle is needed.
 */
#include "game/race/BaseInput.h"

#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector3;

void BaseInput::Init(Car* car) { MyCar = car; }

void BaseInput::UpdateInput() {
    // While driving is barred nothing is written: the car keeps its last values and currentSteer
    // stays put.
    if (!RaceState::Instance().CanDirve) return;
    Car* car = MyCar.Get();
    if (!car) return;
    car->mAccel = GetAccelerationInput();
    UpdateSteer(engine::Time::deltaTime());
    car->mSteer = car->CarConfig.MaxSteerAngle * currentSteer;
    car->Brake = GetBrakeInput();
    car->HandBrake = GetHandBrakeInput();
}

void BaseInput::UpdateSteer(float deltaTime) {
    const float target = GetSteerInput();
    destSteer = target;
    if (target == currentSteer) {
        lastSteerDir = 0;
        return;
    }
    lastSteerDir = target > currentSteer ? 1 : -1;
    // At sensitivity 2 and 0.02 s the step is 0.04; from -0.5 toward 1 it doubles, giving -0.42.
    float step = GetSteerSensitive() * static_cast<float>(lastSteerDir) * deltaTime;
    if ((target > 0.001f && currentSteer < -0.001f) || (target < -0.001f && currentSteer > 0.001f)) step *= 2;
    currentSteer += step;
    if ((lastSteerDir > 0 && currentSteer >= target) || (lastSteerDir < 0 && currentSteer < target)) {
        currentSteer = target;
        lastSteerDir = 0;
    }
}

void BaseInput::OnPollGearsAdd() {
    if (Car* car = MyCar.Get(); car && !car->IsATGears) car->PollGears(true);
}

void BaseInput::OnPollGearsDec() {
    if (Car* car = MyCar.Get(); car && !car->IsATGears) car->PollGears(false);
}

void BaseInput::UpdateCarRestSteerAngle(float fixedDeltaTime) {
    Car* car = MyCar.Get();
    if (!car) return;
    const Vector3 v = car->Velocity();
    const Vector3 forward = car->transform().forward();
    float angle = 0;
    if (v.magnitude() > 1.0f && Vector3::Dot(v, forward) >= 0.001f) {
        angle = Vector3::Angle(forward, v);
        if (Vector3::Dot(v, car->transform().right()) < 0) angle = -angle;
    }
    carRestSteerAngle = angle;
    // The weight makes a time constant of 0.3 s: at 0.02 s it is about 0.067, so 0 moves to 1 for
    // a new angle of 15.
    const float f = fixedDeltaTime / 0.3f;
    smoothRestSteerAngle = smoothRestSteerAngle * (1 - f) + f * angle;
}

float BaseInput::CalculateSteerAngle() const {
    const Car* car = MyCar.Get();
    const float max = car ? car->CarConfig.MaxSteerAngle : 0;
    return engine::Mathf::Clamp(smoothRestSteerAngle + max * currentSteer, -max, max);
}

} // namespace DevAroridi

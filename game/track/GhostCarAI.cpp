/*
 * Paces a car against a recorded time. Go copies the race's start and length once, and each
 * UpdateAIDrive compares the driven share with the time used to set the throttle. Near the finish
 * it also applies a force to the body.
 */
#include "game/track/GhostCarAI.h"

#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

void GhostCarAI::Go(BaseCar* car, float ghostRecordTime, float start, float startWayOffset) {
    const RaceState& race = RaceState::Instance();
    GhostRecordTime = ghostRecordTime;
    TrackTotalDistance = race.GameEndDistance - race.GameStartDistance;
    gameStartDistance = race.GameStartDistance;
    CarAI::Go(car, start, startWayOffset);
    // Stays null when the car is not a Car, and UpdateAIDrive then does nothing.
    GhostCar = dynamic_cast<Car*>(car);
}

// With T = 100 s, half the race driven and 60 s used, the ratio is 50 / 40 and the power 2.44; at
// 40 s used it is 0.48. The floors avoid division by zero and keep overrun time from turning the
// ratio negative.
float GhostCarAI::PowerMultiplier(float T, float drivenFraction, float usedTime) {
    const float expected = T - T * drivenFraction;
    const float left = T - usedTime;
    const float ratio = std::max(expected, 0.001f) / std::max(left, 0.001f);
    return engine::Mathf::Clamp(ratio * ratio * ratio * ratio, 0.1f, 3.0f);
}

float GhostCarAI::GetPowerMultipler() const {
    // A race of no length (refused at level load) leaves nothing to pace.
    if (TrackTotalDistance <= 0) return 1;
    const float driven = (currentProgressDistance - gameStartDistance) / TrackTotalDistance;
    return PowerMultiplier(GhostRecordTime, driven, RaceState::Instance().GetUsedTime());
}

void GhostCarAI::UpdateAIDrive() {
    Car* c = GhostCar.Get();
    if (!c) return;
    c->mSteer = destSteerAngle;
    const float m = GetPowerMultipler();
    c->mAccel = m;
    if (m < 1) {
        const float remaining = TrackTotalDistance - (currentProgressDistance - gameStartDistance);
        const float r = GhostRecordTime - RaceState::Instance().GetUsedTime();
        // With 300 m and 10 s left the target is 30 m/s: a car at 25 is pushed with 5000, a faster
        // one is braked.
        if (remaining < 500 && r > 0)
            if (engine::Rigidbody* body = c->GetRigidbody())
                body->AddForce(c->transform().forward() * ((remaining / r - c->SpeedForward) * 1000));
    }
    if (currentProgressDistance - lastShowDistance > 200) lastShowDistance = currentProgressDistance;
}

} // namespace DevAroridi

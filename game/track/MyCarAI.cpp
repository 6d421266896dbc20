/*
 * Watches the player's car on each physics step and reports what it finds through static events.
 * Go prepares the starting values, then FixedUpdate runs the drive step followed by the reverse,
 * distance, drift and speed checks. Each check keeps its own running state between steps, and only
 * the reverse check moves the car.
 */
#include "game/track/MyCarAI.h"

#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

using engine::Vector3;

engine::SingleInstance<MyCarAI> MyCarAI::Instance;
engine::Event<int, bool> MyCarAI::LeftDistanceShown;
engine::Event<> MyCarAI::ReverseDriveMessage;
engine::Event<bool> MyCarAI::ReverseWarning;
engine::Event<int> MyCarAI::DriftDistanceMessage;
engine::Event<int> MyCarAI::DriftDone;
engine::Event<float> MyCarAI::SpeedReached;

void MyCarAI::Go(BaseCar* car, float start, float startWayOffset) {
    CarAI::Go(car, start, startWayOffset);
    // The first reverse check measures from here; an old position would count as one large
    // movement.
    if (engine::Rigidbody* body = car ? car->GetRigidbody() : nullptr) lastPos = body->position();
    Instance = this;
    // Starts 1 and 2 hold the car until "go".
    if (RaceState::Instance().startType != 0 && car) car->EnableMove(false);
    // Starting from the current kilometre means the first report waits for the next boundary.
    lastShowLeftDistanceKM = static_cast<int>(RaceState::Instance().GetMeterToGoal() / 1000);
}

void MyCarAI::UpdateSteerAngle() {
    // Outside the guided start the player's input steers.
    if (IsGuideDrive()) BaseCarAI::UpdateSteerAngle();
}

bool MyCarAI::IsGuideDrive() { return RaceState::Instance().IsGuideDrive; }
bool MyCarAI::CanDrive() { return RaceState::Instance().CanDirve; }

void MyCarAI::set_IsReversing(bool on) {
    isReversing = on;
    ReverseWarning.Invoke(on);
}

void MyCarAI::FixedUpdate() {
    DriveStep();
    CheckReverseDrive();
    UpdateNotifyDistance();
    CheckDriftDistance();
    CheckCarSpeed();
}

void MyCarAI::CheckReverseDrive() {
    BaseCar* car = theCar.Get();
    engine::Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    if (!body) return;
    const Vector3 pos = body->position();
    // Movement since the last step along the route: negative when the car goes backwards,
    // whichever way it faces.
    const float d = Vector3::Dot(CurRoutePoint.direction, pos - lastPos);
    const float g = currentReverseDriveDistance - d;
    if (d < 0) {
        // The cap lies 5 m above the limit, so however long the car pushes backwards, about 5 m
        // forward clears the warning.
        currentReverseDriveDistance = std::min(g, 35.0f);
        if (currentReverseDriveDistance > MaxReverseDistance) {
            // Held where it reached the limit, until it drives forward again.
            body->set_position(lastPos);
            body->set_velocity(Vector3::zero);
            // Has to be tested before the flag is set below, or the message would never be sent.
            if (!isReversing) ReverseDriveMessage.Invoke();
            set_IsReversing(true);
            // Leaves lastPos unchanged; updating it would let the held car creep backwards step by
            // step.
            return;
        }
    } else {
        if (currentReverseDriveDistance > 0) currentReverseDriveDistance = std::max(g, 0.0f);
        if (isReversing && currentReverseDriveDistance < MaxReverseDistance) set_IsReversing(false);
    }
    lastPos = pos;
}

void MyCarAI::UpdateNotifyDistance() {
    lastNotifyDistance = currentProgressDistance;
    if (CarManager* cars = CarManager::Instance) cars->NotifyDriveDistance(currentProgressDistance);
    const int m = static_cast<int>(RaceState::Instance().GetMeterToGoal());
    if (m < 500) {
        LeftDistanceShown.Invoke(m, true);
        return;
    }
    // Going from 3000 to 2999 m changes k from 3 to 2 and shows 3.
    const int k = m / 1000;
    if (k != lastShowLeftDistanceKM) {
        LeftDistanceShown.Invoke(k + 1, false);
        lastShowLeftDistanceKM = k;
    }
}

void MyCarAI::CheckDriftDistance() {
    BaseCar* car = theCar.Get();
    engine::Rigidbody* body = car ? car->GetRigidbody() : nullptr;
    if (!body) return;
    const float dt = engine::Time::fixedDeltaTime();
    // The sine of the slip angle: 6 m/s sideways with 20 m/s forward gives about 0.29, which is
    // above the threshold.
    const float s = Vector3::Dot(body->velocity().normalized(), car->transform().right());
    if (std::fabs(s) > dirftValue && car->GetWheelOnGroundValue() > 0.1f) {
        isDrifting = true;
        CurDriftingDistance += car->speedMPS * dt;
        stopDriftTime = 0;
    } else if (isDrifting && stopDriftTime < stopDriftTimeMax) {
        stopDriftTime += dt;
    } else if (isDrifting) {
        const int n = static_cast<int>(CurDriftingDistance);
        // The length is truncated first, so 50.9 m goes unreported, while 57.8 m sends 50 and 57.
        if (n > 50) {
            DriftDistanceMessage.Invoke(n / 10 * 10);
            DriftDone.Invoke(n);
        }
        isDrifting = false;
        CurDriftingDistance = 0;
    }
}

void MyCarAI::CheckCarSpeed() {
    const BaseCar* car = theCar.Get();
    if (car && car->SpeedKMPH() >= 300) SpeedReached.Invoke(car->SpeedKMPH());
}

} // namespace DevAroridi

/*
 * Turns one wheel's ground contact into marks in the shared DravelSkidmarks ring, and does nothing
 * until Init has supplied the wheel, ring and car.
 */
#include "game/vehicle/DravelWheelSkidmarks.h"

#include "game/vehicle/BaseCar.h"
#include "game/vehicle/DravelSkidmarks.h"

#include "engine/core/Time.h"

#include <cmath>

namespace DevAroridi {

void DravelWheelSkidmarks::Init(engine::WheelCollider* wheel, DravelSkidmarks* marks, BaseCar* car) {
    wheel_col = wheel;
    skidmarks = marks;
    vehicle = car;
}

void DravelWheelSkidmarks::FixedUpdate() {
    DravelSkidmarks* marks = skidmarks.Get();
    engine::WheelCollider* wheel = wheel_col.Get();
    BaseCar* car = vehicle.Get();
    if (marks == nullptr || wheel == nullptr || car == nullptr) return;
    engine::WheelHit hit;
    if (!wheel->GetGroundHit(hit)) {
        // With -1 the next mark starts a new trail, so no quad bridges the time in the air.
        lastSkidmark = -1;
        return;
    }
    wheelSlipAmountSideways = std::fabs(hit.sidewaysSlip);
    if (wheelSlipAmountSideways > startSlipValue && car->SpeedMPS() > 1) {
        engine::Vector3 pos = hit.point + car->Velocity() * 2.0f * engine::Time::fixedDeltaTime();
        // Slip 0.2 gives intensity 0.3; AddSkidMark caps it at 1.
        lastSkidmark = marks->AddSkidMark(pos, hit.normal, wheelSlipAmountSideways * 1.5f, lastSkidmark);
    } else {
        lastSkidmark = -1;
    }
}

} // namespace DevAroridi

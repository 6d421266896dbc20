/*
 * Turns a car's drive into a list of samples of progress, lateral offset and speed. Start takes
 * the driver and its car from the same object and seeds the comparison values; each physics step
 * in a match is then compared with the last recorded sample, not with the previous step, so slow
 * changes add up until they count.
 */
#include "game/track/TrackRecorder.h"

#include "game/track/BaseCarAI.h"
#include "game/track/RaceState.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace DevAroridi {

engine::SingleInstance<TrackRecorder> TrackRecorder::Instance;

void TrackRecorder::Start() {
    Instance = this;
    BaseCarAI* ai = GetComponent<BaseCarAI>();
    thisCarAI = ai;
    theCar = ai ? ai->theCar.Get() : nullptr;
    lastRecordDistance = ai ? ai->currentProgressDistance : 0.0f;
    lastRecordOffset = currentExpectWayOffsetMeter = ai ? ai->CurCarWayOffset() : 0.0f;
    lastRecordDriveSpeed = 0;
}

void TrackRecorder::FixedUpdate() {
    if (!RaceState::Instance().InMatch) return;
    const BaseCarAI* ai = thisCarAI.Get();
    const BaseCar* car = theCar.Get();
    if (!ai || !car) return;
    const float distance = ai->currentProgressDistance;
    const float offset = ai->CurCarWayOffset();
    const float speed = car->speedMPS;
    const float a = std::fabs(distance - lastRecordDistance);
    bool record = a > maxRecordDis;
    // The offset is a fraction of the road width, so the width turns it into metres: a change of
    // 0.1 on a 12 m road is 1.2 m and is recorded once progress has moved over 4 m.
    if (!record && a > minRecordDis)
        record = std::fabs(lastRecordOffset - offset) * ai->CurRoutePoint.wayWidthLen > maxOffsetMeter ||
                 std::fabs(speed - lastRecordDriveSpeed) > MinDriveSpeedDelta;
    if (record) Record(distance, offset, speed);
}

void TrackRecorder::Record(float distance, float wayOffset, float speed) {
    lastRecordDistance = distance;
    lastRecordOffset = wayOffset;
    lastRecordDriveSpeed = speed;
    recordingData.emplace_back(lastRecordDistance, lastRecordOffset, lastRecordDriveSpeed);
}

float TrackRecorder::GetCarEulerY() const {
    const BaseCar* car = theCar.Get();
    if (!car) return 0;
    float y = car->transform().eulerAngles().y;
    if (y < 0) y += 360;
    if (y > 360) y -= 360;
    return y;
}

} // namespace DevAroridi

#pragma once
#include "game/track/CarAI.h"

namespace DevAroridi {

// The ghost pacer: a rival that scales its power so that it reaches the finish in the ghost's
// recorded race time, behind schedule with more power, ahead of it with less; in the last
// 500 m a pacer ahead of schedule is pulled towards the speed that arrives exactly on time.
class GhostCarAI : public CarAI {
public:
    float GhostRecordTime = 0;    // s
    float TrackTotalDistance = 0; // race length, m
    float gameStartDistance = 0;
    engine::Ref<Car> GhostCar;
    float lastShowDistance = 0; // not read

    using CarAI::Go;
    void Go(BaseCar* car, float ghostRecordTime, float startDistance, float startWayOffset);
    void UpdateAIDrive() override;
    // clamp((time still needed at an even pace / the ghost's time left)^4, 0.1, 3).
    float GetPowerMultipler() const;
    static float PowerMultiplier(float ghostTime, float drivenFraction, float usedTime);
};

} // namespace DevAroridi

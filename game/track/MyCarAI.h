#pragma once
#include "game/track/CarAI.h"

#include "engine/core/Event.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The player's tracker on the player's own car: it keeps the player's progress, drives the car
// only in the guided rolling start, holds the car when it reverses too far along the route, and
// reports the distance to the goal, drifts and top speed. The race display and the achievements
// subscribe to its events.
class MyCarAI : public CarAI {
public:
    // The player's tracker of the current race; none once its car is gone.
    static engine::SingleInstance<MyCarAI> Instance;

    static constexpr float MaxReverseDistance = 30.0f;
    static constexpr float NofityDistanceDelta = 1.0f; // not applied
    static constexpr float stopDriftTimeMax = 0.5f;

    // The distance to the goal to show: metres (true) below 500 m, else whole kilometres rounded up.
    static engine::Event<int, bool> LeftDistanceShown;
    // The player has reversed beyond the limit (once per reversing).
    static engine::Event<> ReverseDriveMessage;
    // The reverse warning goes on or off.
    static engine::Event<bool> ReverseWarning;
    // A drift over 50 m ended: its length rounded down to tens for the message, and in whole metres.
    static engine::Event<int> DriftDistanceMessage;
    static engine::Event<int> DriftDone;
    // The car drives at 300 km/h or more (each step while it lasts), in km/h.
    static engine::Event<float> SpeedReached;

    float currentReverseDriveDistance = 0;
    engine::Vector3 lastPos;
    float lastNotifyDistance = 0;
    int lastShowLeftDistanceKM = 0;
    bool isDrifting = false;
    float CurDriftingDistance = 0;
    float stopDriftTime = 0;
    float dirftValue = 0.25881907f; // sin 15 degrees

    bool IsReversing() const { return isReversing; }
    void set_IsReversing(bool on);

    engine::Vector3 CalculateDetectingPoint() override { return BaseCarAI::CalculateDetectingPoint(); }
    void Go(BaseCar* car, float startDistance, float startWayOffset) override;
    void UpdateSteerAngle() override;
    bool IsGuideDrive() override;
    bool CanDrive() override;
    void UpdateAIDrive() override {}

    void CheckReverseDrive();
    void UpdateNotifyDistance();
    void CheckDriftDistance();
    void CheckCarSpeed();

    void FixedUpdate() override;

private:
    bool isReversing = false;
};

} // namespace DevAroridi

#pragma once
#include "game/track/TrackWaypointCircuit.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <array>

namespace engine {
class Collider;
}

namespace DevAroridi {

class BaseCar;

// The driver of a car: it keeps the car's track position (progress distance and way offset),
// places a look-ahead point on the route (the detecting point) and turns it into a target
// steering angle. The concrete drivers decide throttle and brake and whether the steering
// target reaches the car.
class BaseCarAI : public engine::Component {
public:
    using RoutePoint = TrackWaypointCircuit::RoutePoint;

    engine::Ref<BaseCar> theCar;
    TrackWaypointCircuit* waypointCircuit = nullptr;
    RoutePoint CurRoutePoint; // the route at the car's progress
    float startDistance = 0;  // progress distance where the car started
    float currentProgressDistance = -1;
    engine::Vector3 currentDetectingPoint;  // the point the car steers towards
    float DetectingBasePointDistance = 3;   // m
    float DetectingPointSpeedFactor = 1.5f; // s
    float MaxDetectingAddDistance = 100;    // m
    float mCurCarWayOffset = 0.5f;
    float steerSensitive = 1;
    float destSteerAngle = 0; // degrees, negative to the left
    bool isSmooth = false;
    engine::Ref<engine::Collider> mCarCollider;
    engine::Vector3 mCarSize; // the main collider's size in the car's axes: x width, z length
    float SphereBoundRadius = 0;
    engine::Ref<engine::Collider> sphereBound; // the car's bounding-sphere trigger
    std::array<engine::Vector3, 2> mCollsionDetectingLocalPoints{};
    int lastPoint = -1; // where this car's route look-ups start
    engine::Vector3 currentProgressPoint;
    RoutePoint detectingRoutePoint; // the route at the look-ahead distance

    float CurCarWayOffset() const { return mCurCarWayOffset; }
    float CarHalfWidth() const { return mCarSize.x * 0.5f; }
    engine::Vector3 CarSize() const { return mCarSize; }

    // The progress distance of any world position on the race route.
    static float CalculateProgressDistanceImproved(const engine::Vector3& pos);
    // The centre of the lane that a way offset lies in, with `laneCount` lanes.
    static float LaneCentreOf(float wayOffset, float laneCount);
    static engine::Vector3 CalcuateWayOffsetPostion(const engine::Vector3& position, const RoutePoint& routePoint,
                                                    float wayOffset);

    // Set-up, called once right after the driver is attached: the car is placed on the route
    // at startDistance, in the lane of startWayOffset, looking along the road.
    virtual void Go(BaseCar* car, float startDistance, float startWayOffset);
    virtual void OnProgressDistanceReset() {}
    virtual engine::Vector3 CalculateDetectingPoint() { return baseCalculateDetectingPoint(); }
    virtual float CalculateDetectingPointAddDistance();
    virtual float GetDetecingPointWayOffset(float detectingDis) { return mCurCarWayOffset; }
    virtual void UpdateCurrentWayOffset(const RoutePoint& curRoutePoint);
    virtual float AdjustStartProgressDistance(float startProgressDistance, float startWayOffset) {
        return startProgressDistance;
    }
    virtual float GetMaxSteerAngle() { return 20; }
    virtual float GetCurrentSteerMaxAngle() { return 20; }
    virtual void UpdateSteerAngle();
    virtual float GetAddSteerAngle() { return 0; }

    // Each physics step: the track position, the look-ahead point, the steering target.
    void UpdateTrackingPoint();
    engine::Vector3 baseCalculateDetectingPoint();

    float GetMoveSpeed() const;
    float GetDriveDistance() const { return currentProgressDistance - startDistance; }
    float GetCurrentMaxWayOffset() const;
    float adjustStartWayOffset() const { return LaneCentreOf(mCurCarWayOffset, detectingRoutePoint.LaneCount); }

    void FixedUpdate() override {
        UpdateTrackingPoint();
        UpdateSteerAngle();
    }

protected:
    void init();
    void InitCarPos();
    // Whether the race flow's guide drive is on (every driver follows the plain look-ahead then).
    static bool GuideDriveOn();
};

} // namespace DevAroridi

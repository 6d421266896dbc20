#pragma once
#include "game/track/BaseCarAI.h"

namespace DevAroridi {

class RoadObstacle;

// A driver that steers around what lies ahead in its path: slower traffic and road obstacles
// (and, for traffic drivers, the player's car). The look-ahead point is moved into the best
// free gap beside them; the look-ahead shortens in bends and keeps to the centre of the car's lane.
class SmartAI : public BaseCarAI {
public:
    static float minAngle; // nothing sets it
    bool ignorePlayerCar = false;
    bool IsSkipingCar = false;
    engine::Ref<BaseCarAI> LastDetectedCarAI;

    static constexpr float MinSpace = -10.0f;               // m behind that still counts
    static constexpr float DistanceDeltaCalculate2 = 25.0f; // two cars closer than this are avoided together
    static constexpr float safeSpace = 0.5f;                // m

    // What the avoidance needs of a car or an obstacle ahead.
    struct AvoidObject {
        float wayOffset = 0;
        float halfWidth = 0;
        RoutePoint routePoint;
        engine::Vector3 position;
    };

    engine::Vector3 CalculateDetectingPoint() override;
    float CalculateDetectingPointAddDistance() override;
    float GetDetecingPointWayOffset(float detectingDis) override;
    float GetAddSteerAngle() override;
    virtual bool CanOvertake() { return true; }
    virtual void OnRayCastHitCar(BaseCar* car) {}

    // The look-ahead point moved around the nearest cars and obstacle ahead.
    engine::Vector3 DetectingCollision(const engine::Vector3& detectingPoint);
    engine::Vector3 CaculateBestDestPosition(const engine::Vector3& detectingPoint, BaseCarAI* firtstNearCarAI,
                                             BaseCarAI* secondNearCarAI, RoadObstacle* nearestRoadObstacle);
    // One object in the path: pass it on the side that fits (the car's own side when both do).
    engine::Vector3 CaculateOne(const engine::Vector3& detectingPoint, const AvoidObject& object);
    // Two objects: aim for the widest of the three gaps they leave.
    engine::Vector3 CaculateTwo(const engine::Vector3& detectingPoint, const AvoidObject& first,
                                const AvoidObject& second);

    static AvoidObject Of(const BaseCarAI& car);
    static AvoidObject Of(const RoadObstacle& obstacle);

protected:
    // Traffic drivers skip faster cars and also keep clear of the player's car.
    virtual bool IsTrafficDriver() const { return false; }
};

} // namespace DevAroridi

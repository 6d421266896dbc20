/*
 * Chooses the point a computer driver steers towards, moving it aside when something blocks the
 * way. The base class proposes a point; DetectingCollision then looks for the two nearest cars and
 * the nearest obstacle within the look-ahead distance, and CaculateBestDestPosition picks which
 * one or two of them to pass. The last step compares the free gaps across the road in metres from
 * its left edge and aims at the middle of one.
 */
#include "game/track/SmartAI.h"

#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NPCCarManager.h"
#include "game/track/RoadObstacle.h"
#include "game/track/TrackLevel.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

using engine::Vector3;

// DetectingCollision compares this with a distance along the road, not with an angle.
float SmartAI::minAngle = 0;

float SmartAI::CalculateDetectingPointAddDistance() {
    if (!CanOvertake()) return BaseCarAI::CalculateDetectingPointAddDistance();
    const float s = std::min(MaxDetectingAddDistance, GetMoveSpeed() * DetectingPointSpeedFactor);
    int unused = 0;
    const RoutePoint ahead = waypointCircuit->GetRoutePoint(currentProgressDistance + s, unused, lastPoint);
    // Shortens the look-ahead in bends: 1 on a straight, 0 once the road turns 60 degrees or more.
    // With s = 60 and a base of 5, a straight gives 65 and a direction product of 0.75 gives 35.
    const float f = 2 * Vector3::Dot(CurRoutePoint.direction, ahead.direction) - 1;
    return DetectingBasePointDistance + s * std::max(f, 0.0f);
}

float SmartAI::GetDetecingPointWayOffset(float detectingDis) {
    if (!CanOvertake()) return BaseCarAI::GetDetecingPointWayOffset(detectingDis);
    // Works from the car's present offset, so after swerving the driver aims by where it has ended
    // up.
    return LaneCentreOf(mCurCarWayOffset, detectingRoutePoint.LaneCount);
}

// Steers back a car that is further out than the centre of the outermost lane, by 5 per metre and
// at most 20. With two lanes on an 8 m road the band is -0.25 to 0.25; an offset of -0.35 is 0.8 m
// outside it and returns 4.
float SmartAI::GetAddSteerAngle() {
    const float lanes = std::max(1.0f, detectingRoutePoint.LaneCount);
    const float h = 0.5f / lanes;
    const float k = 5 * detectingRoutePoint.wayWidthLen;
    const float o = mCurCarWayOffset;
    if (o < h - 0.5f) return std::min(k * (h - 0.5f - o), 20.0f);
    if (o > 0.5f - h) return -std::min(k * (o - (0.5f - h)), 20.0f);
    return 0;
}

Vector3 SmartAI::CalculateDetectingPoint() { return DetectingCollision(BaseCarAI::CalculateDetectingPoint()); }

Vector3 SmartAI::DetectingCollision(const Vector3& detectingPoint) {
    BaseCar* own = theCar.Get();
    if (!own) return detectingPoint;
    const float a = CalculateDetectingPointAddDistance();
    const float p = currentProgressDistance;
    const Vector3 here = own->transform().position();
    const Vector3 along = CurRoutePoint.direction;

    BaseCarAI* first = nullptr;
    BaseCarAI* second = nullptr;
    // Keeps the two candidates with the least progress in whatever order they come: 80, 50, 60
    // ends with 50 and 60.
    auto consider = [&](BaseCarAI* other) {
        if (!other || other == this) return;
        BaseCar* car = other->theCar.Get();
        if (!car) return;
        // Traffic does not swerve for a car it is not catching up with; other drivers skip this
        // test.
        if (IsTrafficDriver() && car->speedMPS >= own->speedMPS) return;
        const float g = other->currentProgressDistance - p;
        if (!(g > MinSpace && g < a)) return;
        // Being ahead in progress is not enough: the car must also lie in front in world space,
        // along the road's direction here.
        if (Vector3::Dot(car->transform().position() - here, along) <= minAngle) return;
        if (!first || other->currentProgressDistance < first->currentProgressDistance) {
            second = first;
            first = other;
        } else if (!second || other->currentProgressDistance < second->currentProgressDistance) {
            second = other;
        }
    };
    if (NPCCarManager* traffic = NPCCarManager::Instance)
        for (const auto& ref : traffic->GetAllNpcCars())
            if (NPCCar* car = ref.Get()) consider(car->TheAI.As<BaseCarAI>().Get());
    if (IsTrafficDriver()) consider(MyCarAI::Instance);

    RoadObstacle* nearest = nullptr;
    for (const auto& ref : TrackLevel::Instance().roadObstaclesList) {
        RoadObstacle* o = ref.Get();
        if (!o) continue;
        const float g = o->obstacleDistance - p;
        if (!(g > MinSpace && g < a)) continue;
        if (Vector3::Dot(o->transform().position() - here, along) <= 0) continue;
        if (!nearest || o->obstacleDistance < nearest->obstacleDistance) nearest = o;
    }
    return CaculateBestDestPosition(detectingPoint, first, second, nearest);
}

// Takes the road's width and direction at the object's own place, so the gaps are measured where
// the passing happens.
SmartAI::AvoidObject SmartAI::Of(const BaseCarAI& car) {
    AvoidObject o;
    o.wayOffset = car.CurCarWayOffset();
    o.halfWidth = car.CarHalfWidth();
    o.routePoint = car.CurRoutePoint;
    if (const BaseCar* c = car.theCar.Get()) o.position = c->transform().position();
    return o;
}

SmartAI::AvoidObject SmartAI::Of(const RoadObstacle& obstacle) {
    AvoidObject o;
    o.wayOffset = obstacle.obstalceWayOffset;
    o.halfWidth = obstacle.obstacleWidth * 0.5f;
    o.routePoint = obstacle.routePoint;
    o.position = obstacle.transform().position();
    return o;
}

Vector3 SmartAI::CaculateBestDestPosition(const Vector3& detectingPoint, BaseCarAI* first, BaseCarAI* second,
                                          RoadObstacle* obstacle) {
    // When there is an obstacle the second car is ignored, since at most two objects are weighed.
    if (obstacle && first) {
        // The nearer of the two in progress is object 1; a car level with the obstacle is.
        if (obstacle->obstacleDistance < first->currentProgressDistance)
            return CaculateTwo(detectingPoint, Of(*obstacle), Of(*first));
        return CaculateTwo(detectingPoint, Of(*first), Of(*obstacle));
    }
    if (obstacle) return CaculateOne(detectingPoint, Of(*obstacle));
    // Two cars close together are passed as a pair, or the way round the first could lead into the
    // second. When they are further apart, only the nearer one counts.
    if (first && second && second->currentProgressDistance - first->currentProgressDistance < DistanceDeltaCalculate2)
        return CaculateTwo(detectingPoint, Of(*first), Of(*second));
    if (first) return CaculateOne(detectingPoint, Of(*first));
    return detectingPoint;
}

Vector3 SmartAI::CaculateOne(const Vector3& detectingPoint, const AvoidObject& object) {
    const float W = object.routePoint.wayWidthLen;
    const float M = W * (mCurCarWayOffset + 0.5f);
    const float P = W * (object.wayOffset + 0.5f);
    const float m = CarHalfWidth();
    const float h = object.halfWidth;
    const Vector3 wdir = object.routePoint.wayWidthDir;
    // The sideways distance is already enough to pass, so the proposed point stays.
    if (std::fabs(M - P) >= m + h + safeSpace) return detectingPoint;
    const float left = P - h;
    const float right = W - (P + h);
    const float need = 2 * m;
    bool goLeft;
    // If both sides fit, the car stays on its own half of the road, and an offset of 0 goes right.
    // If only one fits, that one is taken; if neither does, the wider one, with a tie going right.
    if (left > need && right > need) goLeft = mCurCarWayOffset < 0;
    else if (left > need) goLeft = true;
    else goLeft = !(left <= right);
    // Aims at the middle of the chosen gap, beside the object. On a 10 m road with the object's
    // centre at 6 and a half width of 1, the right gap is 3 m, so the point lies 2.5 m right of
    // it, at 8.5.
    return goLeft ? object.position - wdir * (h + left / 2) : object.position + wdir * (h + right / 2);
}

Vector3 SmartAI::CaculateTwo(const Vector3& detectingPoint, const AvoidObject& o1, const AvoidObject& o2) {
    const float W = o1.routePoint.wayWidthLen;
    const Vector3 wdir = o1.routePoint.wayWidthDir;
    const float M = W * (mCurCarWayOffset + 0.5f);
    const float P1 = W * (o1.wayOffset + 0.5f);
    const float P2 = W * (o2.wayOffset + 0.5f);
    const float m = CarHalfWidth();
    // The point stays only if the car clears both objects; being in the way of one is enough to
    // weigh all three gaps.
    if (!(std::fabs(M - P1) < m + o1.halfWidth + safeSpace) && !(std::fabs(M - P2) < m + o2.halfWidth + safeSpace))
        return detectingPoint;
    // From here the objects are ordered left to right, whichever is nearer. Both were measured
    // with the road width at the first one.
    const bool firstIsLeft = P1 < P2;
    const AvoidObject& L = firstIsLeft ? o1 : o2;
    const AvoidObject& R = firstIsLeft ? o2 : o1;
    const float PL = firstIsLeft ? P1 : P2;
    const float PR = firstIsLeft ? P2 : P1;
    const float left = PL - L.halfWidth;
    // Comes out negative when the two overlap across the road.
    const float middle = (PR - R.halfWidth) - (PL + L.halfWidth);
    const float right = W - (PR + R.halfWidth);
    // The widest gap wins, and ties go to the left one, then the middle. On a 12 m road with
    // centres at 3 and 9 and half widths of 1, the gaps are 2, 4 and 2, so the aim is 3 m right of
    // the left object, at 6.
    if (left >= middle && left >= right) return L.position - wdir * (L.halfWidth + left / 2);
    if (middle >= right) return L.position + wdir * (L.halfWidth + middle / 2);
    return R.position + wdir * (R.halfWidth + right / 2);
}

} // namespace DevAroridi

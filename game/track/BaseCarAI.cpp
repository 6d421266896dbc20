/*
 * Keeps a car's place on the route and derives a steering target from it. Go measures the car,
 * picks its lane and places it; after that each physics step runs UpdateTrackingPoint and then
 * UpdateSteerAngle, which needs the look-ahead point the first one has just set. Place is held as
 * a progress distance along the route and a way offset, a signed fraction of the road width with 0
 * at the route point. Subclasses change single stages through the virtual methods, and the result
 * is left in destSteerAngle.
 */
#include "game/track/BaseCarAI.h"

#include "game/frame/LayerManager.h"
#include "game/frame/Utility.h"
#include "game/track/RaceState.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

using engine::Vector3;

float BaseCarAI::CalculateProgressDistanceImproved(const Vector3& pos) {
    return TrackWaypointCircuit::Instance().ProgressDistanceOf(pos).value_or(0.0f);
}

// Shifts the offset from -0.5..0.5 to 0..1, finds the lane index and returns that lane's middle.
// With 4 lanes a lane is 0.25 wide: offset 0.1 gives 0.6 / 0.25 = 2.4, so lane 2 and centre 0.125.
// Offset 0.5 would give lane 4 and is held to lane 3, centre 0.375. A lane count below 1 counts as
// one lane, centre 0.
float BaseCarAI::LaneCentreOf(float wayOffset, float laneCount) {
    const int lanes = std::max(1, static_cast<int>(laneCount));
    const float w = 1.0f / static_cast<float>(lanes);
    // An offset at or past the road edge belongs to the outermost lane, not to one beyond it.
    const int k = std::clamp(static_cast<int>((wayOffset + 0.5f) / w), 0, lanes - 1);
    return w * 0.5f + (w * static_cast<float>(k) - 0.5f);
}

Vector3 BaseCarAI::CalcuateWayOffsetPostion(const Vector3& position, const RoutePoint& routePoint, float wayOffset) {
    return position + routePoint.wayWidthDir * (routePoint.wayWidthLen * wayOffset);
}

bool BaseCarAI::GuideDriveOn() { return RaceState::Instance().IsGuideDrive; }

void BaseCarAI::Go(BaseCar* car, float start, float startWayOffset) {
    theCar = car;
    mCurCarWayOffset = startWayOffset;
    waypointCircuit = &TrackWaypointCircuit::Instance();
    // Runs before AdjustStartProgressDistance, so an override of that already finds the measured
    // car size and the circuit.
    init();
    const float d = AdjustStartProgressDistance(start, startWayOffset);
    startDistance = currentProgressDistance = d;
    const RoutePoint rp = waypointCircuit->GetRoutePoint(d);
    // Stored before the first step because adjustStartWayOffset reads the lane count from it.
    detectingRoutePoint = rp;
    mCurCarWayOffset = LaneCentreOf(mCurCarWayOffset, rp.LaneCount);
    InitCarPos();
}

void BaseCarAI::init() {
    BaseCar* car = theCar.Get();
    if (!car) return;
    car->TheAI = this;
    engine::Collider* collider = CarUtility::FindCarMainCollider(car);
    mCarCollider = collider;
    const char* material = car->carType == CarType::MyCar      ? "MyCar"
                           : car->carType == CarType::GhostCar ? "GhostCar"
                                                               : "CPUCar";
    if (collider) collider->set_material(Utility::LoadPhysicMaterial(material));

    // Measured unturned, so that the world bounds are the car's own box.
    engine::Transform& t = car->transform();
    const engine::Quaternion rotation = t.rotation();
    t.set_rotation(engine::Quaternion::identity);
    Vector3 centre = t.position();
    if (collider) {
        const engine::Bounds b = collider->bounds();
        // A box 2 m wide and 4 m long turned by 45 degrees would measure about 4.24 m both ways,
        // and the road limits and sphere radius below would be wrong. Without a collider the size
        // keeps its earlier value.
        mCarSize = b.size();
        const Vector3 e = b.extents;
        centre = b.center;
        const Vector3 c = t.InverseTransformPoint(b.center);
        // The middles of the box's right and left sides, kept in the car's own space so that they
        // move and turn with it.
        mCollsionDetectingLocalPoints[0] = c + Vector3(e.x, 0, 0);
        mCollsionDetectingLocalPoints[1] = c - Vector3(e.x, 0, 0);
    }
    engine::GameObject* sphere = engine::GameObject::Create("sphereBound");
    sphere->set_layer(LayerManager::CarSphereBoundLayer);
    // The sphere is for the traffic's look-ahead rays: its trigger calls against the road and
    // the walls, which nothing acts on, would cost an overlap test every step.
    engine::Physics::IgnoreLayerCollision(LayerManager::CarSphereBoundLayer, LayerManager::RoadLayer, true);
    engine::Physics::IgnoreLayerCollision(LayerManager::CarSphereBoundLayer, LayerManager::WallLayer, true);
    sphere->transform().set_position(centre);
    // Attached with its world position kept, while the car is still unturned; restoring the
    // rotation at the end then carries the sphere round with the car.
    sphere->transform().SetParent(&t, true);
    auto* bound = sphere->AddComponent<engine::SphereCollider>();
    // Half the length reaches from the centre to both bumpers: a 4 m car gets a 2 m radius.
    bound->set_radius(mCarSize.z * 0.5f);
    bound->set_isTrigger(true);
    sphereBound = bound;
    SphereBoundRadius = mCarSize.z * 0.5f;
    t.set_rotation(rotation);
}

void BaseCarAI::InitCarPos() {
    BaseCar* car = theCar.Get();
    if (!car) return;
    CurRoutePoint = waypointCircuit->GetRoutePoint(currentProgressDistance);
    const Vector3 p = CalcuateWayOffsetPostion(CurRoutePoint.position, CurRoutePoint, mCurCarWayOffset);
    const float ground = Utility::FindCarGroundHeight(p, 2);
    // The height is built up from the ground: ground at 10 and a CarCenterHeight of 0.4 put the
    // car at 10.45, the extra 0.05 keeping it just clear of the surface.
    car->transform().set_position(Vector3(p.x, ground + 0.05f + car->CarCenterHeight, p.z));
    // A zero direction gives no heading to look along, so the car then keeps the rotation it has.
    if (CurRoutePoint.direction.sqrMagnitude() > 0)
        car->transform().set_rotation(engine::Quaternion::LookRotation(CurRoutePoint.direction));
}

// Projects the car's position onto the road's width direction and holds it so that the car's whole
// width stays on the road. On a 10 m road a 2 m wide car is limited to 4 m either side, so 4.6 m
// from the route point gives 0.4. Without a road width the old offset stays, which also avoids
// dividing by zero.
void BaseCarAI::UpdateCurrentWayOffset(const RoutePoint& rp) {
    BaseCar* car = theCar.Get();
    if (!car || rp.wayWidthLen <= 0) return;
    const Vector3 d = car->transform().position() - rp.position;
    const float half = rp.wayWidthLen * 0.5f - mCarSize.x * 0.5f;
    mCurCarWayOffset = engine::Mathf::Clamp(Vector3::Dot(d, rp.wayWidthDir), -half, half) / rp.wayWidthLen;
}

void BaseCarAI::UpdateTrackingPoint() {
    BaseCar* car = theCar.Get();
    if (!car || !waypointCircuit) return;
    CurRoutePoint = waypointCircuit->GetRoutePoint(currentProgressDistance, lastPoint, lastPoint);
    const bool guide = GuideDriveOn();
    // In guide drive the offset stays at the chosen lane, so the look-ahead point pulls a drifting
    // car back; otherwise the offset follows where the car really is.
    if (!guide) UpdateCurrentWayOffset(CurRoutePoint);
    currentProgressPoint = CalcuateWayOffsetPostion(CurRoutePoint.position, CurRoutePoint, mCurCarWayOffset);

    // Height is dropped so that slopes do not count. The step is the whole flat gap, sideways part
    // included: a point 3 m behind and 4 m to the side adds 5 m, and progress then waits until the
    // car has passed the new point.
    Vector3 v = CurRoutePoint.position - car->transform().position();
    v.y = 0;
    // Only a route point behind the car moves the progress on: it never goes backwards.
    if (Vector3::Dot(v, CurRoutePoint.direction) < 0) currentProgressDistance += v.magnitude();
    const float length = waypointCircuit->Length();
    if (length > 0 && currentProgressDistance > length) {
        // Wraps into the next lap: on a 1000 m route 1003.5 becomes 3.5. The look-up hint belongs
        // to the end of the route, so it is reset, and the hook lets a driver react to the new
        // lap.
        currentProgressDistance = std::fmod(currentProgressDistance, length);
        lastPoint = -1;
        OnProgressDistanceReset();
    }
    currentDetectingPoint = guide ? baseCalculateDetectingPoint() : CalculateDetectingPoint();
}

// The look-ahead grows with speed so that fast cars steer earlier: at 20 m/s it is 3 + 20 * 1.5 =
// 33 m, and the cap of 100 m is reached near 65 m/s.
float BaseCarAI::CalculateDetectingPointAddDistance() {
    return std::min(MaxDetectingAddDistance, DetectingBasePointDistance + GetMoveSpeed() * DetectingPointSpeedFactor);
}

Vector3 BaseCarAI::baseCalculateDetectingPoint() {
    const float a = CalculateDetectingPointAddDistance();
    // A throwaway variable goes in here so that lastPoint keeps belonging to the car's own
    // progress and not to the point far ahead.
    int unused = 0;
    const RoutePoint rp = waypointCircuit->GetRoutePoint(currentProgressDistance + a, unused, lastPoint);
    detectingRoutePoint = rp;
    const float o = GetDetecingPointWayOffset(a);
    return rp.position + rp.wayWidthDir * (rp.wayWidthLen * o);
}

// Takes the sideways angle to the look-ahead point in the car's space, makes it a fraction of the
// maximum and moves the target part of the way there. A level point 30 degrees to the right with
// both limits at 20 gives a fraction held to 1 and a goal of 20; a 0.02 s step covers a tenth of
// the gap, so the target goes from 0 to 2.
void BaseCarAI::UpdateSteerAngle() {
    BaseCar* car = theCar.Get();
    if (!car) return;
    const Vector3 d =
        car->transform().InverseTransformDirection((currentDetectingPoint - car->transform().position()).normalized());
    const float a = std::asin(engine::Mathf::Clamp(d.x, -1, 1)) * 57.29578f;
    const float max = GetMaxSteerAngle();
    const float f = max > 0 ? engine::Mathf::Clamp(a * steerSensitive / max, -1, 1) : 0.0f;
    const float goal = f * GetCurrentSteerMaxAngle() + GetAddSteerAngle();
    destSteerAngle += (goal - destSteerAngle) * std::min(engine::Time::fixedDeltaTime() / 0.2f, 1.0f);
}

float BaseCarAI::GetMoveSpeed() const {
    const BaseCar* car = theCar.Get();
    return car ? car->speedMPS : 0.0f;
}

// The largest offset at which the car's side still lies on the road, the same limit that
// UpdateCurrentWayOffset applies: 0.4 for a 2 m car on a 10 m road.
float BaseCarAI::GetCurrentMaxWayOffset() const {
    if (CurRoutePoint.wayWidthLen <= 0) return 0;
    return (CurRoutePoint.wayWidthLen * 0.5f - mCarSize.x * 0.5f) / CurRoutePoint.wayWidthLen;
}

} // namespace DevAroridi

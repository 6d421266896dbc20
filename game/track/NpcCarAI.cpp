/*
 * Drives a traffic car by building on SmartAI's lane following and avoidance. Go launches the car
 * at its top speed and sets how far ahead it looks; each physics step then turns the wanted
 * steering angle into the car's steering, held back while the car is over its top speed. Its horn
 * answers race cars that its ray cast meets.
 */
#include "game/track/NpcCarAI.h"

#include "game/track/NPCCar.h"
#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <algorithm>

namespace DevAroridi {

using engine::Vector3;

void NpcCarAI::Go(BaseCar* car, float start, float startWayOffset) {
    SmartAI::Go(car, start, startWayOffset);
    // Stays null for any other kind of car, and then neither the steering nor the horn does
    // anything.
    thisCar = dynamic_cast<NPCCar*>(car);
    if (NPCCar* c = thisCar.Get())
        if (engine::Rigidbody* body = c->GetRigidbody())
            body->set_velocity(c->transform().forward() * (c->GetNpcCarData().MaxSpeed / 3.6f));
    ignorePlayerCar = false;
    // Set after the base Go. At 20 m/s on a straight, 5 + 3 * 20 looks 65 m ahead, if the base
    // class's cap allows it.
    DetectingBasePointDistance = 5;
    DetectingPointSpeedFactor = 3;
    canOverTake = true;
}

float NpcCarAI::AdjustStartProgressDistance(float startProgressDistance, float /*startWayOffset*/) {
    // The car's own colliders are out of the test (its bounding sphere too: it is not yet
    // where the car will start and would block it).
    engine::Collider* own = mCarCollider.Get();
    engine::Collider* bound = sphereBound.Get();
    if (own) own->set_enabled(false);
    if (bound) bound->set_enabled(false);
    const float r = mCarSize.z * 0.5f;
    float d = startProgressDistance;
    Vector3 width;
    Vector3 p = waypointCircuit->GetRoutePosition(d, width, lastPoint, lastPoint);
    for (int i = 1; i <= 20; ++i) {
        if (!engine::Physics::CheckSphere(p, r, StartBlockMask, engine::QueryTriggerInteraction::Collide)) break;
        // With r = 2 a start at 500 moves to 504, 512, then 524. The loop ends by break, not
        // return, so both colliders are switched on again below.
        d += 2 * r * static_cast<float>(i);
        p = waypointCircuit->GetRoutePosition(d, width, lastPoint, lastPoint);
    }
    if (own) own->set_enabled(true);
    if (bound) bound->set_enabled(true);
    return d;
}

void NpcCarAI::FixedUpdate() {
    UpdateTrackingPoint();
    UpdateSteerAngle();
    NPCCar* c = thisCar.Get();
    if (!c) return;
    // With a target of 10, a present steer of 0 and the car 25% too fast, the result is 7.5. At
    // twice the top speed or more, the steer stays as it is.
    c->mSteer = destSteerAngle + (c->mSteer - destSteerAngle) * std::min(c->OutOfControl(), 1.0f);
}

void NpcCarAI::OnRayCastHitCar(BaseCar* car) {
    NPCCar* c = thisCar.Get();
    if (!c || !dynamic_cast<Car*>(car) || !RaceState::Instance().InMatch) return;
    const float now = engine::Time::time();
    if (now - lastBeepTime <= BeepInvterval) return;
    // Noted before the random draw, so a draw that stays silent also uses up the interval.
    lastBeepTime = now;
    if (c->speedMPS > car->speedMPS || engine::Random::value() < 0.5f) c->PlayBeepSound();
}

} // namespace DevAroridi

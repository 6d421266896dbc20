/*
 * Passes a touched checkpoint to the tracker of the car that touched it: the car manager resolves
 * the collider to a car, and outside a match the touch is dropped.
 */
#include "game/track/CheckPoint.h"

#include "game/track/CarCheckPoint.h"
#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

namespace DevAroridi {

void CheckPoint::reached(engine::Collider& carCollider) {
    if (!RaceState::Instance().InMatch) return;
    CarManager* cars = CarManager::Instance;
    if (!cars) return;
    // Only race cars count; traffic cars are plain BaseCars.
    auto* car = dynamic_cast<Car*>(cars->FindCarByCollider(&carCollider));
    if (!car) return;
    if (CarCheckPoint* tracker = car->carCheckPoint.Get()) tracker->ReachCheckPoint(*this);
}

} // namespace DevAroridi

#include "game/vehicle/WhooshSoundDecter.h"

#include "game/frame/LayerManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarSound.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace DevAroridi {

void WhooshSoundDecter::Init(Car* car, CarSound* sound) {
    thisCar = car;
    curCarSound = sound;
    engine::Collider* body = CarUtility::FindCarMainCollider(car);
    const engine::Bounds bounds =
        body ? body->bounds() : engine::Bounds(car->transform().position(), engine::Vector3(2, 1.5f, 4));
    const engine::Vector3 size = bounds.extents * 2.0f;

    engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
    if (!box) box = gameObject().AddComponent<engine::BoxCollider>();
    box->set_size(engine::Vector3(BoxWidth, 2 * size.y, size.z));
    box->set_isTrigger(true);
    gameObject().set_layer(LayerManager::CarWhooshDecterLayer);
    // The box listens for passing cars only: against the road and the walls it would be
    // overlap-tested every step for trigger calls that nothing acts on.
    engine::Physics::IgnoreLayerCollision(LayerManager::CarWhooshDecterLayer, LayerManager::RoadLayer, true);
    engine::Physics::IgnoreLayerCollision(LayerManager::CarWhooshDecterLayer, LayerManager::WallLayer, true);
    transform().set_position(bounds.center);
    transform().SetParent(&car->transform(), true);
    if (body) engine::Physics::IgnoreCollision(body, box);
}

void WhooshSoundDecter::OnTriggerExit(engine::Collider& other) {
    Car* car = thisCar.Get();
    CarSound* sound = curCarSound.Get();
    if (!car || !sound || other.gameObject().layer() != LayerManager::CarLayer) return;
    // Cars are looked up live from the collider, so a car destroyed meanwhile is no match.
    BaseCar* otherCar = CarUtility::FindCarFromCollider(&other);
    if (!otherCar || otherCar == car) return;
    const float d2 = (car->transform().position() - otherCar->transform().position()).sqrMagnitude();
    sound->NotifyWooshSound(car->SpeedMPS() - otherCar->SpeedMPS(), d2);
}

} // namespace DevAroridi

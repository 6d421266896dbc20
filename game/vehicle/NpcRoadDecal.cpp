/*
 * Each tick switches a car's shadow object by comparing two distances along the route. Init finds
 * the shadow once and keeps a handle to it, and the two static functions supply the distances, so
 * this code needs to know nothing about drivers.
 */
#include "game/vehicle/NpcRoadDecal.h"

#include "game/vehicle/BaseCar.h"

#include "engine/core/GameObject.h"

#include <cmath>

namespace DevAroridi {

std::function<std::optional<float>()> NpcRoadDecal::PlayerProgressDistance;
std::function<std::optional<float>(const BaseCar&)> NpcRoadDecal::CarProgressDistance;

void NpcRoadDecal::Init(BaseCar* theCar) {
    car = theCar;
    AOShadow = nullptr;
    if (theCar == nullptr) return;
    for (engine::GameObject* go : theCar->gameObject().SelfAndDescendants(true)) {
        if (go->CompareTag("CarShadow")) {
            AOShadow = go;
            break;
        }
    }
}

bool NpcRoadDecal::NeedShowDecal() const {
    const BaseCar* theCar = car.Get();
    // Every missing piece answers true, so a shadow is hidden only when both distances are known.
    if (theCar == nullptr || !PlayerProgressDistance || !CarProgressDistance) return true;
    const std::optional<float> player = PlayerProgressDistance();
    const std::optional<float> own = CarProgressDistance(*theCar);
    if (!player || !own) return true;
    // Cars ahead and behind count alike: with the player at 500, a car at 570 still shows its
    // shadow and one at 571 does not.
    return std::fabs(*player - *own) <= ShowDecalDistance;
}

void NpcRoadDecal::tick() {
    needShowDecal = NeedShowDecal();
    // A model without a shadow simply has nothing to show.
    if (engine::GameObject* shadow = AOShadow.Get())
        if (shadow->activeSelf() != needShowDecal) shadow->SetActive(needShowDecal);
}

} // namespace DevAroridi

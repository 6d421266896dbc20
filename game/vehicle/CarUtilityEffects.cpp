// CarUtility's effect helper, kept apart from the appearance helpers.
#include "game/vehicle/Car.h"
#include "game/vehicle/CarEffect.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/RoadDecal.h"

#include "engine/core/GameObject.h"

namespace DevAroridi {

void CarUtility::InitCarEffects(Car* car) {
    if (car == nullptr) return;
    auto* effect = car->gameObject().AddComponent<CarEffect>();
    effect->Init(car, car->CurForwardSlips, car->CurSidewaySlips);
    auto* decal = car->gameObject().AddComponent<RoadDecal>();
    decal->Init(car);
}

} // namespace DevAroridi

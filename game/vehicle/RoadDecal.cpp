#include "game/vehicle/RoadDecal.h"

#include "game/frame/Utility.h"
#include "game/vehicle/BaseCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace DevAroridi {

engine::Vector3 RoadDecal::sunLightDirection;

void RoadDecal::Init(BaseCar* theCar) {
    NpcRoadDecal::Init(theCar);
    underLight = nullptr;
    if (engine::GameObject* shadow = AOShadow.Get()) AOShadowOrigiLocalPosition = shadow->transform().localPosition();
    if (theCar == nullptr) return;
    for (engine::GameObject* go : theCar->gameObject().SelfAndDescendants(true)) {
        if (go->CompareTag("UnderLight")) {
            underLight = go;
            underLightOrigLocalPosition = go->transform().localPosition();
            break;
        }
    }
}

void RoadDecal::tick() {
    NpcRoadDecal::tick();
    BaseCar* theCar = car.Get();
    if (theCar == nullptr) return;

    engine::GameObject* light = underLight.Get();
    if (light != nullptr) {
        bool show = theCar->GetCarBaseData().usedUnderLight != 0 && needShowDecal;
        if (light->activeSelf() != show) light->SetActive(show);
    }

    const auto& wheels = theCar->GetCarWheelMeshs();
    if (wheels.size() < 4 || !wheels[2] || !wheels[3]) return;
    engine::Vector3 p = (wheels[2]->transform().position() + wheels[3]->transform().position()) * 0.5f;
    float h = Utility::FindCarGroundHeight(p, GroundSearchHeight) - theCar->gameObject().transform().position().y;

    if (engine::GameObject* shadow = AOShadow.Get()) {
        AOShadowOrigiLocalPosition.y = h;
        shadow->transform().set_localPosition(AOShadowOrigiLocalPosition);
    }
    if (light != nullptr && light->activeSelf()) {
        underLightOrigLocalPosition.y = h;
        light->transform().set_localPosition(underLightOrigLocalPosition);
    }
}

} // namespace DevAroridi

/*
 * Adds an under-light to the shadow switching of the base class and keeps both decals at ground
 * height. Init records where each decal sits on the model; tick decides what is shown, then
 * replaces only the recorded height, so the sideways and lengthwise offsets stay as modelled.
 */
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
    // The base Init must have run by now, because it is what finds the shadow.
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
    // Goes first because it refreshes needShowDecal, which the under-light test below reads.
    NpcRoadDecal::tick();
    BaseCar* theCar = car.Get();
    if (theCar == nullptr) return;

    engine::GameObject* light = underLight.Get();
    if (light != nullptr) {
        bool show = theCar->GetCarBaseData().usedUnderLight != 0 && needShowDecal;
        if (light->activeSelf() != show) light->SetActive(show);
    }

    // Hidden decals are not drawn, so they skip the ground ray; the frame that shows one places it.
    engine::GameObject* shadow = AOShadow.Get();
    const bool shadowShown = shadow != nullptr && shadow->activeSelf();
    const bool lightShown = light != nullptr && light->activeSelf();
    if (!shadowShown && !lightShown) return;

    const auto& wheels = theCar->GetCarWheelMeshs();
    // Wheels 2 and 3 are both needed for the midpoint; without them the decals keep their last
    // height.
    if (wheels.size() < 4 || !wheels[2] || !wheels[3]) return;
    engine::Vector3 p = (wheels[2]->transform().position() + wheels[3]->transform().position()) * 0.5f;
    // Ground height relative to the car's origin: ground at 12.0 under an origin at 12.4 gives
    // -0.4.
    float h = Utility::FindCarGroundHeight(p, GroundSearchHeight) - theCar->gameObject().transform().position().y;

    if (shadowShown) {
        AOShadowOrigiLocalPosition.y = h;
        shadow->transform().set_localPosition(AOShadowOrigiLocalPosition);
    }
    if (lightShown) {
        underLightOrigLocalPosition.y = h;
        light->transform().set_localPosition(underLightOrigLocalPosition);
    }
}

} // namespace DevAroridi

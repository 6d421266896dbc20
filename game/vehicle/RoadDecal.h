#pragma once
#include "game/vehicle/NpcRoadDecal.h"

#include "engine/math/Vector3.h"

namespace DevAroridi {

// A race car's road decals: the shadow and the under-light (tag "UnderLight") are shown near
// the player and held on the road below the rear axle, whatever the suspension does.
class RoadDecal : public NpcRoadDecal {
public:
    static constexpr int GroundSearchHeight = 1; // m above the rear axle

    engine::Ref<engine::GameObject> underLight;
    float carHeight = 0;                      // not used
    static engine::Vector3 sunLightDirection; // not used
    engine::Vector3 AOShadowOrigiLocalPosition;
    engine::Vector3 underLightOrigLocalPosition;

    void Init(BaseCar* theCar) override;
    void tick() override;
};

} // namespace DevAroridi

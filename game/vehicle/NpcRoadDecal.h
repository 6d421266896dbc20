#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>
#include <optional>

namespace DevAroridi {

class BaseCar;

// Hides a car's road shadow (tag "CarShadow") while the car is far from the player along the
// track. The traffic cars' component and the base of RoadDecal.
class NpcRoadDecal : public engine::Component {
public:
    static constexpr float ShowDecalDistance = 70.0f; // m of progress

    // Progress distances along the route: the player's, and a car's (none without a player's
    // car or a driver). The world layer fills these in at start-up; while either is missing or
    // has no answer, every car reads as at the player's place (decals shown).
    static std::function<std::optional<float>()> PlayerProgressDistance;
    static std::function<std::optional<float>(const BaseCar&)> CarProgressDistance;

    engine::Ref<BaseCar> car;
    engine::Ref<engine::GameObject> AOShadow;
    bool needShowDecal = true;

    virtual void Init(BaseCar* theCar);
    virtual void tick();
    bool NeedShowDecal() const;

    void Update() override { tick(); }
};

} // namespace DevAroridi

#pragma once
#include "game/track/SmartAI.h"

namespace DevAroridi {

class NPCCar;

// The driver of a traffic car: it follows its lane at the car's top speed, steers around slower
// cars, the player's car and road obstacles, and starts clear of other cars.
class NpcCarAI : public SmartAI {
public:
    static constexpr float BeepInvterval = 0.5f; // s between horns
    // Cars, car bounding spheres and road obstacles: what a traffic car must not start inside.
    static constexpr int StartBlockMask = 0x82100;

    engine::Ref<NPCCar> thisCar;
    bool canOverTake = false;
    float lastBeepTime = -1;

    void Go(BaseCar* car, float startDistance, float startWayOffset) override;
    // Moves the start on in growing steps (2r, 4r, 6r, ... for half the car's length r) until
    // nothing is there, at most 20 moves.
    float AdjustStartProgressDistance(float startProgressDistance, float startWayOffset) override;
    bool CanOvertake() override { return canOverTake; }
    void OnRayCastHitCar(BaseCar* car) override;
    void DisableCollisonWithDynamicObstacles() {}

    // Tracking and steering; a car above its top speed holds its steering in part.
    void FixedUpdate() override;

protected:
    bool IsTrafficDriver() const override { return true; }
};

} // namespace DevAroridi

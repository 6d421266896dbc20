#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/CarType.h"
#include "game/data/NPCCarData.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Collider;
}

namespace DevAroridi {

class BaseCar;
class Car;
class NPCCar;

// Creates every car that drives in a race (the player's car, the rival, the traffic), keeps the
// registry of the cars it made, finds the car that owns a collider, keeps the distances between
// the player and the rivals, and stops and destroys the cars at the end.
// Attached to the main object at start-up; `Instance` is set while it exists.
class CarManager : public engine::Component {
public:
    static engine::SingleInstance<CarManager> Instance;

    static constexpr float DistanceRivalStartSpeedFactor = 1.1f; // not used
    static constexpr float createRivalDistance = 50.0f;          // not used

    // The player's car of the current race (none outside a race).
    engine::Ref<Car> MyCar;
    // Cached answers of FindCarByCollider by collider, negative ones too; cleared at each race.
    std::unordered_map<uint64_t, engine::Ref<BaseCar>> ColliderCarMap;
    // Every car made here and not yet destroyed, in creation order.
    std::vector<engine::Ref<BaseCar>> allCreatedCars;
    std::vector<engine::Ref<BaseCar>> RivalsCar;
    // Parallel to RivalsCar: the player's progress minus the rival's (positive while the player leads).
    std::vector<float> RivalsToMyCarDistance;

    // The race subscribes: the player's car is on the road (cameras follow it, the sky is placed).
    engine::Event<Car*> MyCarCreated;
    // A rival is on the road, with the name its label shows (name type -1).
    engine::Event<Car*, std::string, int> RivalCreated;

    // The player's progress minus the best rival's.
    float AdvanceRivalDistance() const { return advanceRivalDistance; }

    // The player's car and, in a ghost race, the rival, at the race's start distance.
    void CreateCars();
    Car* CreateMyCar(const CarBaseData& record, float distance, float wayOffset);
    Car* CreateGhostCar(const CarBaseData& record, float distance, float wayOffset);
    Car* CreateAICar(const CarBaseData& record, float distance, float wayOffset);
    // A bare race car: the body model in use with a Car on it, registered.
    Car* CreateCar(const CarBaseData& record, CarType carType);
    NPCCar* CreateNPCCar(const NPCCarData& record, float startDistance, float wayOffset);

    // The car that owns the collider (walking up from its object), cached.
    BaseCar* FindCarByCollider(const engine::Collider* collider);
    // Refreshes the rival distances from the cars' progress.
    void NotifyDriveDistance(float distance);
    bool IsMeFirstPlace() const;

    // Disables the car's driver, lets go of throttle and steering and silences a race car.
    static void StopCar(BaseCar* car);
    void StopNoneNPCCars();
    void StopAllCars();
    void StopCars(CarType type);
    // Destroys a registered car (an unregistered one is left alone).
    void DestroyCar(BaseCar* car);
    // Destroys every registered car still present and empties the lists.
    void ClearAllCars();

    void Awake() override { Instance = this; }

private:
    void AddRival(Car* car);
    float advanceRivalDistance = 0;
};

} // namespace DevAroridi

/*
 * Creates the cars of a race, keeps track of them and measures the gaps between the player and the
 * rivals. CreateCars makes the player's car first and, in a ghost match, one rival that either
 * replays a record or is driven by AI. Cars made here enter allCreatedCars, which the stop and
 * destroy methods walk; rivals also enter RivalsCar, whose distances sit at the same index in
 * RivalsToMyCarDistance. NotifyDriveDistance refreshes those distances, and the first-place test
 * reads the stored values.
 */
#include "game/vehicle/CarManager.h"

#include "game/data/CarConstDefine.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/MatchType.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/track/CarAI.h"
#include "game/track/GhostCarAI.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/NpcCarAI.h"
#include "game/track/RaceState.h"
#include "game/track/TrackWaypointCircuit.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarBatchingTool.h"
#include "game/vehicle/CarSound.h"
#include "game/vehicle/CarUtility.h"
#include "game/vehicle/NpcRoadDecal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

engine::SingleInstance<CarManager> CarManager::Instance;

namespace {
// Index and generation are both part of the key, so a collider with the same index but another
// generation gets its own map entry. Index 2 with generation 3 gives 0x200000003.
uint64_t Key(const engine::Object& o) { return (uint64_t{o.id().index} << 32) | o.id().generation; }

// A missing car, or one whose AI is not a BaseCarAI, counts as being at distance 0.
float ProgressOf(const BaseCar* car) {
    const auto* ai = car ? car->TheAI.As<BaseCarAI>().Get() : nullptr;
    return ai ? ai->currentProgressDistance : 0.0f;
}
} // namespace

// The player's car has to come before the rival, because AddRival measures the rival's gap against
// MyCar. Missing player or ghost data is logged and ends the setup at that point.
void CarManager::CreateCars() {
    RaceState& race = RaceState::Instance();
    const float start = race.GameStartDistance;
    // The lane count is rounded, not cut off, so 2.6 counts as 3 lanes.
    const int lanes = static_cast<int>(std::lround(TrackWaypointCircuit::Instance().GetRoutePoint(start).LaneCount));
    ColliderCarMap.clear();

    GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* mine = data.GetCurrentPlayerCarData();
    if (!mine) {
        engine::Log::Error("CarManager: there is no current player car to race with");
        return;
    }
    // Taken as a copy, so it does not depend on the player data staying unchanged while the cars
    // are built.
    const CarBaseData record = mine->playerCarBaseData;
    const float sign = static_cast<float>(Utility::GetRandomSign());
    float myOffset, rivalOffset;
    // With three lanes the player starts in the middle and the rival to one side. Otherwise they
    // start on opposite sides: a sign of 1 puts the player at -0.25 and the rival at 0.25.
    if (lanes == 3) {
        myOffset = 0;
        rivalOffset = sign * -0.333f;
    } else {
        myOffset = sign * -0.25f;
        rivalOffset = sign * 0.25f;
    }
    Car* me = CreateMyCar(record, start, myOffset);
    if (me) {
        CarBatchingTool::BatchingCarWheels(me);
        CarUtility::ShowCarLicense(me);
    }
    if (race.CurrentMatchType != MatchType::GhostPK) return;

    if (!data.CurrentGhostPlayerCarData) {
        engine::Log::Error("CarManager: the ghost race has no ghost car");
        return;
    }
    const CarBaseData& ghost = *data.CurrentGhostPlayerCarData;
    const int level = record.GhostLevel;
    Car* rival = nullptr;
    // A replay needs both a player past the rookie levels and a recorded time. In the other cases
    // the ghost player's car is driven by AI instead.
    if (level >= CarConstDefine::rookieProtectLevel && data.GhostRecordTime > 0) {
        rival = CreateGhostCar(ghost, start, rivalOffset);
    } else {
        rival = CreateAICar(ghost, start, rivalOffset);
        // An experienced player who meets the AI only because there is no recorded time gets no
        // rookie help.
        if (rival && level < CarConstDefine::rookieProtectLevel)
            if (auto* ai = rival->TheAI.As<CarAI>().Get()) {
                ai->MyPlayerIsRookie = true;
                // The factor grows with the level: level 0 gives 100 and an acceleration factor of
                // 0.8, level 2, if still protected, gives 300 and 0.9.
                ai->protectRookieFactor = static_cast<float>((level + 1) * 100);
                ai->rookieaAccFactor = level == 0 ? 0.8f : 0.9f;
            }
    }
    if (rival) CarUtility::ShowCarLicense(rival);
}

// Shared first half of making a player, ghost or AI car; the callers add the driver and effects. A
// missing resources manager or an unknown body throws before any object is made, so nothing has to
// be undone.
Car* CarManager::CreateCar(const CarBaseData& record, CarType carType) {
    const CarData& model = CarUtility::GetCarConfigByCarIndex(record.carIndex);
    if (!ResourcesManager::Instance) throw std::runtime_error("CarManager: no resources manager to make cars with");
    const CarBodyConfig* body = model.GetBodyConfig(record.usedBody);
    if (!body)
        throw std::runtime_error("Car model " + std::to_string(record.carIndex) + " has no body " +
                                 std::to_string(record.usedBody));
    engine::GameObject* go = ResourcesManager::Instance->CreateCarBody(body->BodyModelName);
    go->set_name(ConfigFileManager::Instance().GetCarListConfig().at(record.carIndex).carConfigName);
    Car* car = go->AddComponent<Car>();
    car->InitCar(carType, model, record);
    // The car outlives scene changes, so it stays until DestroyCar, ClearAllCars or another
    // explicit destroy removes it.
    engine::DontDestroyOnLoad(go);
    allCreatedCars.emplace_back(car);
    // Done after the car is set up, because combining strips renderers and filters from the parts
    // and later code can no longer find them there.
    CarBatchingTool::BatchingCar(car, false);
    return car;
}

Car* CarManager::CreateMyCar(const CarBaseData& record, float distance, float wayOffset) {
    Car* car = CreateCar(record, CarType::MyCar);
    // Set before MyCarCreated is raised, so listeners can already read MyCar.
    MyCar = car;
    if (const PlayerCarData* current = GameDataManager::Instance().GetCurrentPlayerCarData())
        car->IsATGears = current->playerCarBaseData.IsAT;
    auto* ai = car->gameObject().AddComponent<MyCarAI>();
    ai->Go(car, distance, wayOffset);
    CarUtility::InitCarEffects(car);
    MyCarCreated.Invoke(car);
    return car;
}

// The car has its driver and effects when RivalCreated is raised, but joins RivalsCar only
// afterwards; a listener must use the car it is passed rather than search that list.
Car* CarManager::CreateGhostCar(const CarBaseData& record, float distance, float wayOffset) {
    Car* car = CreateCar(record, CarType::GhostCar);
    auto* ai = car->gameObject().AddComponent<GhostCarAI>();
    ai->Go(car, GameDataManager::Instance().GhostRecordTime, distance, wayOffset);
    CarUtility::InitCarEffects(car);
    RivalCreated.Invoke(car, CarUtility::GetCarName(record), -1);
    AddRival(car);
    return car;
}

// Follows the same order as CreateGhostCar, with a live driver that needs no recorded time.
Car* CarManager::CreateAICar(const CarBaseData& record, float distance, float wayOffset) {
    Car* car = CreateCar(record, CarType::AICar);
    auto* ai = car->gameObject().AddComponent<CarAI>();
    ai->Go(car, distance, wayOffset);
    CarUtility::InitCarEffects(car);
    RivalCreated.Invoke(car, CarUtility::GetCarName(record), -1);
    AddRival(car);
    return car;
}

// The two lists must grow together, as they are matched by index. The gap is positive when the
// player leads: player at 120 and rival at 150 gives -30.
void CarManager::AddRival(Car* car) {
    RivalsCar.emplace_back(car);
    RivalsToMyCarDistance.push_back(ProgressOf(MyCar.Get()) - ProgressOf(car));
}

// Traffic cars join allCreatedCars, so they can be stopped and cleared with the rest, but not
// RivalsCar, so they do not affect the placing.
NPCCar* CarManager::CreateNPCCar(const NPCCarData& record, float startDistance, float wayOffset) {
    if (!ResourcesManager::Instance) throw std::runtime_error("CarManager: no resources manager to make cars with");
    engine::GameObject* go = ResourcesManager::Instance->CreateNPCCar(record.NPCCarModelName);
    go->set_name(record.NPCCarModelName);
    auto* car = go->AddComponent<NPCCar>();
    car->InitNPCCar(record);
    auto* ai = go->AddComponent<NpcCarAI>();
    ai->Go(car, startDistance, wayOffset);
    allCreatedCars.emplace_back(car);
    go->AddComponent<NpcRoadDecal>()->Init(car);
    return car;
}

// Remembers the answer for each collider, including that it belongs to no car, so the search runs
// once per collider until CreateCars empties the map. The car is held by Ref, so a destroyed one
// comes back as null.
BaseCar* CarManager::FindCarByCollider(const engine::Collider* collider) {
    if (!collider) return nullptr;
    const uint64_t key = Key(*collider);
    auto it = ColliderCarMap.find(key);
    if (it == ColliderCarMap.end()) it = ColliderCarMap.emplace(key, CarUtility::FindCarFromCollider(collider)).first;
    return it->second.Get();
}

// Recomputes the gaps from the drivers' own progress; the argument is not used. With the player at
// 500 and rivals at 480 and 530 the gaps are 20 and -30, and advanceRivalDistance is -30, the gap
// to the leading rival.
void CarManager::NotifyDriveDistance(float /*distance*/) {
    const float my = ProgressOf(MyCar.Get());
    // Start value below normal progress; with no rivals it remains, and the lead becomes the
    // player's progress plus 1000.
    float best = -1000;
    RivalsToMyCarDistance.resize(RivalsCar.size(), 0.0f);
    for (size_t i = 0; i < RivalsCar.size(); ++i) {
        const float d = ProgressOf(RivalsCar[i].Get());
        RivalsToMyCarDistance[i] = my - d;
        best = std::max(best, d);
    }
    advanceRivalDistance = my - best;
}

// A tie counts as first place, and so does a race without rivals. The answer is as fresh as the
// last NotifyDriveDistance or AddRival call.
bool CarManager::IsMeFirstPlace() const {
    return std::none_of(RivalsToMyCarDistance.begin(), RivalsToMyCarDistance.end(), [](float d) { return d < 0; });
}

// The driver is disabled before the inputs are zeroed, so that it does not go on steering the car.
// Speed and brake are not changed here, so a moving car is not halted at once.
void CarManager::StopCar(BaseCar* car) {
    if (!car) return;
    if (engine::Component* ai = car->TheAI.Get()) ai->set_enabled(false);
    car->mAccel = 0;
    car->mSteer = 0;
    if (auto* race = dynamic_cast<Car*>(car))
        if (CarSound* sound = race->GetCarSound()) sound->ShutDownSound();
}

void CarManager::StopNoneNPCCars() {
    for (const auto& ref : allCreatedCars)
        if (BaseCar* car = ref.Get(); car && car->carType != CarType::NPCCar) StopCar(car);
}

void CarManager::StopAllCars() {
    // Entries of destroyed cars yield null, which StopCar ignores.
    for (const auto& ref : allCreatedCars) StopCar(ref.Get());
}

void CarManager::StopCars(CarType type) {
    for (const auto& ref : allCreatedCars)
        if (BaseCar* car = ref.Get(); car && car->carType == type) StopCar(car);
}

// Acts only on cars still listed in allCreatedCars, so a second call for the same car does
// nothing. The entry is removed before the object is destroyed.
void CarManager::DestroyCar(BaseCar* car) {
    if (!car) return;
    auto it = std::find_if(allCreatedCars.begin(), allCreatedCars.end(),
                           [car](const engine::Ref<BaseCar>& r) { return r.Get() == car; });
    if (it == allCreatedCars.end()) return;
    allCreatedCars.erase(it);
    engine::Destroy(&car->gameObject());
}

void CarManager::ClearAllCars() {
    for (const auto& ref : allCreatedCars)
        if (BaseCar* car = ref.Get()) engine::Destroy(&car->gameObject());
    allCreatedCars.clear();
    // Both rival lists are emptied together to keep their indices matched.
    RivalsCar.clear();
    RivalsToMyCarDistance.clear();
}

} // namespace DevAroridi

/*
 * Keeps a race's traffic as a list of slots, each either a real car or just a distance that moves
 * on with time. Level load checks the track's density row and lays out the slots; during a match,
 * Update visits them in turn through a shared cursor, and CarManager makes or destroys the cars. A
 * slot stores its distance and time when its car is removed, so it can carry on from there. The
 * list of live cars is kept in step with the slots, because other drivers read it to find what
 * they must steer around.
 */
#include "game/track/NPCCarManager.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/Utility.h"
#include "game/track/MyCarAI.h"
#include "game/track/NPCCar.h"
#include "game/track/RaceState.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace DevAroridi {

engine::SingleInstance<NPCCarManager> NPCCarManager::Instance;

namespace {
float Now() { return static_cast<float>(engine::Time::time()); }
} // namespace

// The clock starts at layout, so a slot's first virtual move covers all the time since then.
NPCCarManager::NPCCarCreateData::NPCCarCreateData(const NPCCarData& model, float progressDistance, float roadOffSet)
    : npcCarConfig(model), lastTime(Now()), carCurrentProgressDistance(progressDistance), offsetToCreate(roadOffSet) {}

void NPCCarManager::Clear() {
    allNPCCars.clear();
    allNpcCarCreateList.clear();
    currentSearchCarIndex = 0;
}

// Returns the first error found. Fewer weights than models is accepted, and the models left over
// are never drawn.
std::string NPCCarManager::CheckDistribution(const NpcCarDistribution& row, const std::vector<NPCCarData>& models) {
    // LayOutSlots steps by this value and would never end with 0. The negated test also refuses
    // NaN.
    if (!(row.DeltaSpace > 0)) return "its DeltaSpace " + std::to_string(row.DeltaSpace) + " is not above 0";
    // Must come before the loop, which uses the weight's index to read the model list.
    if (row.CarTypeProbability.size() > models.size())
        return "it weighs " + std::to_string(row.CarTypeProbability.size()) + " traffic models but there are " +
               std::to_string(models.size());
    bool any = false;
    for (size_t i = 0; i < row.CarTypeProbability.size(); ++i) {
        if (row.CarTypeProbability[i] < 0) return "the weight of traffic model " + std::to_string(i) + " is negative";
        if (row.CarTypeProbability[i] > 0) {
            any = true;
            // Only models with a weight can be drawn, so a missing top speed matters just for
            // them. Without one, a virtual slot would stand still.
            if (!(models[i].MaxSpeed > 0))
                return "traffic model " + models[i].NPCCarModelName + " has no top speed (MaxSpeed)";
        }
    }
    // With a Probability of 0 the row asks for no cars, so it may leave out the weights.
    if (!any && row.Probability > 0) return "no traffic model has a weight above 0";
    return {};
}

void NPCCarManager::GenerateAllNPCCars() {
    // Clearing comes before the checks, so each early return leaves the race without traffic
    // instead of with the last race's slots.
    Clear();
    const GameDataManager& data = GameDataManager::Instance();
    if (!data.CurrentLevelData) {
        engine::Log::Error("Traffic: there is no current track row");
        return;
    }
    ConfigFileManager& configs = ConfigFileManager::Instance();
    const auto& rows = configs.GetNpcCarDistribution();
    const int index = data.CurrentLevelData->npcCarDistribution;
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        engine::Log::Error("Traffic: the track's npcCarDistribution " + std::to_string(index) +
                           " is not a row of Configs/MatchConfig/NpcCarDistributionConfig (" +
                           std::to_string(rows.size()) + " rows); the race has no traffic");
        return;
    }
    const auto& models = configs.GetNPCCarConfigs();
    if (const std::string error = CheckDistribution(rows[index], models); !error.empty()) {
        engine::Log::Error("Traffic: row " + std::to_string(index) +
                           " of Configs/MatchConfig/NpcCarDistributionConfig cannot be used: " + error +
                           "; the race has no traffic");
        return;
    }
    if (ResourcesManager* resources = ResourcesManager::Instance) resources->PreCreateAllNPCCarTemplates();
    // The start and finish distances must already be written to RaceState when this runs.
    const RaceState& race = RaceState::Instance();
    LayOutSlots(rows[index], models, race.GameStartDistance, race.GameEndDistance);
}

void NPCCarManager::LayOutSlots(const NpcCarDistribution& row, const std::vector<NPCCarData>& models,
                                float gameStartDistance, float gameEndDistance) {
    npcEndProgressDistance = gameEndDistance + endOffsetCarDistance;
    npcStartProgressDistance = gameStartDistance + startOffsetCarDistance;
    // Slots begin 450 m after the start and stop 450 m before the finish, though traffic may drive
    // on to 100 m past it. For a race from 0 to 3000 with a spacing of 100, the places tried are
    // 450, 550 and so on up to 2450. A race of 900 m or less gets none.
    const float limit = gameEndDistance - startOffsetCarDistance;
    if (!(row.DeltaSpace > 0)) return;
    for (float d = npcStartProgressDistance; d < limit; d += row.DeltaSpace) {
        if (!Utility::Probability(row.Probability)) continue;
        // Way offsets run from -0.5 to 0.5 across the road, so this keeps the car's centre off the
        // outer twentieth on either side.
        const float offset = engine::Random::Range(-0.45f, 0.45f);
        const int type = GetRandomNpcCarType(row);
        if (type < 0 || type >= static_cast<int>(models.size())) continue;
        allNpcCarCreateList.emplace_back(models[type], d, offset);
    }
}

// Puts each model's index in the list as many times as its weight, then picks one entry: weights
// 2, 0, 1 give 0, 0, 2, so model 0 comes up two times in three. Returns -1 when no weight is above
// 0, and the caller then skips the slot.
int NPCCarManager::GetRandomNpcCarType(const NpcCarDistribution& row) {
    carTypes.clear();
    for (size_t i = 0; i < row.CarTypeProbability.size(); ++i)
        for (int32_t k = 0; k < row.CarTypeProbability[i]; ++k) carTypes.push_back(static_cast<int>(i));
    if (carTypes.empty()) return -1;
    return carTypes[engine::Random::Range(0, static_cast<int>(carTypes.size()))];
}

void NPCCarManager::Update() {
    CarManager* cars = CarManager::Instance;
    if (!cars || !cars->MyCar || allNpcCarCreateList.empty() || !RaceState::Instance().InMatch) return;
    // Stopping at the first car made spreads the cost of creation over frames. With 100 slots and
    // nothing to make, a full round takes ten frames.
    for (int i = 0; i < SlotsExaminedPerFrame; ++i)
        if (UpdateCars()) break;
}

bool NPCCarManager::UpdateCars() {
    if (allNpcCarCreateList.empty()) return false;
    // The list may have been rebuilt since the last call, so the cursor is checked before it is
    // used.
    if (currentSearchCarIndex < 0 || currentSearchCarIndex >= static_cast<int>(allNpcCarCreateList.size()))
        currentSearchCarIndex = 0;
    NPCCarCreateData& slot = allNpcCarCreateList[currentSearchCarIndex];
    const MyCarAI* me = MyCarAI::Instance;
    const float P = me ? me->currentProgressDistance : 0.0f;
    const float now = Now();
    bool created = false;
    if (NPCCar* car = slot.theCarCreated.Get()) {
        const auto* ai = car->TheAI.As<BaseCarAI>().Get();
        // A real car's distance comes from its driver; the slot's own value is not updated while
        // the car exists.
        const float C = ai ? ai->currentProgressDistance : slot.carCurrentProgressDistance;
        if (C - P > DistanceToShowOrHideNPCCar || P - C > BehindDistanceToShowOrHideNpcCar ||
            C > npcEndProgressDistance) {
            // The car leaves the list before it is destroyed, so the list does not keep an entry
            // for it.
            std::erase_if(allNPCCars, [car](const engine::Ref<NPCCar>& r) { return r.Get() == car; });
            if (CarManager* cars = CarManager::Instance) cars->DestroyCar(car);
            slot.theCarCreated = nullptr;
            // Virtual movement resumes from where the car was and from this moment, so the time it
            // spent as a real car is not counted again.
            slot.carCurrentProgressDistance = C;
            slot.lastTime = now;
        }
    } else {
        // A car destroyed from outside leaves the traffic list too.
        std::erase_if(allNPCCars, [](const engine::Ref<NPCCar>& r) { return !r; });
        const float g = slot.carCurrentProgressDistance - P;
        if ((g > 0 && g < DistanceToShowOrHideNPCCar) || (g > -BehindDistanceToShowOrHideNpcCar && g < 0)) {
            if (CarManager* cars = CarManager::Instance) {
                NPCCar* made =
                    cars->CreateNPCCar(slot.npcCarConfig, slot.carCurrentProgressDistance, slot.offsetToCreate);
                slot.theCarCreated = made;
                allNPCCars.emplace_back(made);
                created = true;
            }
        } else {
            // Uses the time since this slot's own last move, so the distance is right however many
            // frames lie between visits: 72 km/h over 0.5 s adds 10 m.
            slot.carCurrentProgressDistance += (now - slot.lastTime) * slot.npcCarConfig.MaxSpeed / 3.6f;
            slot.lastTime = now;
        }
    }
    // Sends a slot that has passed the end back to the first slot distance, so traffic does not
    // run out. A car just removed for passing the end is moved back in this same call.
    if (!slot.theCarCreated && slot.carCurrentProgressDistance > npcEndProgressDistance)
        slot.carCurrentProgressDistance = npcStartProgressDistance;
    currentSearchCarIndex += 1;
    if (currentSearchCarIndex >= static_cast<int>(allNpcCarCreateList.size())) currentSearchCarIndex = 0;
    return created;
}

} // namespace DevAroridi

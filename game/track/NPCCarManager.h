#pragma once
#include "game/data/NPCCarData.h"
#include "game/data/NpcCarDistribution.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <vector>

namespace DevAroridi {

class NPCCar;

// The race's traffic. At race start it lays virtual traffic slots along the race; a slot
// becomes a real car only while it is near the player (300 m ahead to 120 m behind) and turns
// virtual again when the player leaves it behind or runs away from it. Virtual slots move on
// at their model's top speed, so traffic shows up where it would have been.
// Attached to the main object at start-up; `Instance` is set while it exists.
class NPCCarManager : public engine::Component {
public:
    static engine::SingleInstance<NPCCarManager> Instance;

    static constexpr float DistanceToShowOrHideNPCCar = 300.0f;       // m ahead of the player
    static constexpr float BehindDistanceToShowOrHideNpcCar = 120.0f; // m behind
    static constexpr int SlotsExaminedPerFrame = 10;

    // One traffic slot.
    struct NPCCarCreateData {
        NPCCarData npcCarConfig;
        engine::Ref<NPCCar> theCarCreated;
        float lastTime = 0; // game time of the last virtual move, s
        float carCurrentProgressDistance = 0;
        float offsetToCreate = 0; // way offset its car is made at

        NPCCarCreateData(const NPCCarData& model, float progressDistance, float roadOffSet);
    };

    std::vector<engine::Ref<NPCCar>> allNPCCars;
    std::vector<NPCCarCreateData> allNpcCarCreateList;
    int currentSearchCarIndex = 0;
    float startOffsetCarDistance = 450;
    float endOffsetCarDistance = 100;
    float minSpace = 10; // not used
    float npcStartProgressDistance = 0;
    float npcEndProgressDistance = 0;
    std::vector<int> carTypes;

    // Lays out the race's slots between the race flow's start and end distances, with the
    // current track's traffic density. A density row or traffic model that cannot be used is
    // logged and the race has no traffic.
    void GenerateAllNPCCars();
    // Lays out slots from a density row (the weights index `models`).
    void LayOutSlots(const NpcCarDistribution& row, const std::vector<NPCCarData>& models, float gameStartDistance,
                     float gameEndDistance);
    // A model index drawn by the row's weights.
    int GetRandomNpcCarType(const NpcCarDistribution& npcCarDistribution);
    const std::vector<engine::Ref<NPCCar>>& GetAllNpcCars() const { return allNPCCars; }
    // Forgets every car and slot (it destroys nothing).
    void Clear();
    void OnCompleteLoadLevel() { GenerateAllNPCCars(); }

    // Examines one slot: makes, keeps or removes its car. True when a car was made.
    bool UpdateCars();
    // Each frame during a match: up to ten slots, at most one new car.
    void Update() override;

    // The content error of a density row for these traffic models; empty when usable.
    static std::string CheckDistribution(const NpcCarDistribution& row, const std::vector<NPCCarData>& models);

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi

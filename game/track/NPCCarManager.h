#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Spawns and recycles the traffic cars around the player.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class NPCCarManager : public engine::Component {
public:
    static NPCCarManager* Instance;

    // Forgets every traffic car.
    void Clear() {}

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

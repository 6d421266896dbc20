#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Creates and keeps the race, traffic and show cars.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class CarManager : public engine::Component {
public:
    static CarManager* Instance;

    // Destroys every car it made (cars already destroyed are skipped) and forgets them.
    void ClearAllCars() {}

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

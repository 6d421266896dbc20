#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The garage scene's show car and customisation.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class GarageManager : public engine::Component {
public:
    static GarageManager* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

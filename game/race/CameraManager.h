#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The race and garage cameras.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class CameraManager : public engine::Component {
public:
    static CameraManager* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The upgrade panel of the tuning screen: power and handling steps and the gearbox.
// The garage subsystem fills it in; until then its reply call-backs only count their calls.
class UpgradeAndTuneCar : public engine::Component {
public:
    static UpgradeAndTuneCar* Instance;

    int refreshUICalls = 0;

    // Redraws the panel after an upgrade or a balance change (replies 124, 126).
    void RefreshUI();

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~UpgradeAndTuneCar() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

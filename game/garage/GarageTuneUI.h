#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The tuning screen of the garage.
// The garage subsystem fills it in; until then its reply call-backs only count their calls.
class GarageTuneUI : public engine::Component {
public:
    static GarageTuneUI* Instance;

    int refreshTunedCarCalls = 0;
    bool lastTuneOk = false;

    // The tune request's outcome (reply 109).
    void RefreshTunedCar(bool ok);

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~GarageTuneUI() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

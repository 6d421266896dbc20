#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The decal editing screen.
// The garage subsystem fills it in; until then its reply call-backs only count their calls.
class DecalPaintUI : public engine::Component {
public:
    static DecalPaintUI* Instance;

    int unlockDecalGroupCalls = 0;

    // A decal group was bought (reply 128).
    void OnUnlockDecalGroupSuccess();

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~DecalPaintUI() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

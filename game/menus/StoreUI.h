#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// The fuel and coin store overlay.
// The menus subsystem fills it in; until then its reply call-back only counts its calls.
class StoreUI : public engine::Component {
public:
    static engine::SingleInstance<StoreUI> Instance;

    int onSelectFuelCalls = 0;

    // Made on first use under the UI root's child "StoreUI"; none without a UI.
    static StoreUI* GetInstance();
    // Shows the fuel tab (after a fuel purchase, reply 128).
    void OnSelectFuel();

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi

#pragma once
#include "game/garage/GarageUIType.h"

#include "engine/core/Component.h"

namespace DevAroridi {

// The front end's garage sub-screen: car slots, car creation, tuning and the show-car view.
// The garage subsystem fills it in; until then its reply call-backs only count their calls.
class GarageUI : public engine::Component {
public:
    static GarageUI* Instance;

    GarageUIType shownType = GarageUIType::AllCars;
    int showCalls = 0;

    // Shows the garage screen `type`.
    void Show(GarageUIType type);

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    ~GarageUI() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi

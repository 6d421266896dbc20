#pragma once
#include "game/data/CarBaseData.h"

#include "engine/core/Component.h"

#include <optional>

namespace DevAroridi {

// A row that opens the garage view of another player's car (the medal ranking and racing
// log rows derive from it).
// The garage subsystem fills it in; until then showing the car only counts the calls.
class ViewGarage : public engine::Component {
public:
    // The row that asked for a car last; the reply goes to it.
    static ViewGarage* CurrentView;

    std::optional<CarBaseData> lastGetCarBaseData;
    float lastGetDataTime = 0; // real seconds since start-up when it arrived
    int showGarageCalls = 0;

    // Opens the car view on the car (reply 136).
    void ShowGarage(const CarBaseData& car);

    void OnDestroy() override {
        if (CurrentView == this) CurrentView = nullptr;
    }
    ~ViewGarage() override {
        if (CurrentView == this) CurrentView = nullptr;
    }
};

} // namespace DevAroridi

#pragma once
#include "game/data/CarBaseData.h"

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace DevAroridi {

// A list row that opens the garage view of another player's car (the medal-ranking and
// racing-log rows derive from it). It asks the server for the car (request 135, reply 136) and
// keeps the answer for 30 seconds of real time, so a second visit shows it without asking again.
class ViewGarage : public engine::Component {
public:
    using Action = std::function<void()>;

    // The row that asked for a car last; the reply goes to it.
    static ViewGarage* CurrentView;
    static constexpr float refreshTime = 30.0f;

    float lastGetDataTime = 0; // real seconds since start-up when the kept record arrived
    std::optional<CarBaseData> lastGetCarBaseData;
    Action beforeAct; // run before the car is shown (the row hides its screen)
    Action returnAct; // run when the player leaves the view

    void baseInit(Action before, Action onReturn);
    // The row's visit button.
    void OnVisit(uint32_t playerID, uint8_t carIndexPos);
    void ShowGarage(const CarBaseData& carBaseData);
    // Keeps the record with the current real time and shows it (reply 136).
    void SetCarBaseData(const CarBaseData& carBaseData);

    void OnDestroy() override {
        if (CurrentView == this) CurrentView = nullptr;
    }
    ~ViewGarage() override {
        if (CurrentView == this) CurrentView = nullptr;
    }
};

} // namespace DevAroridi

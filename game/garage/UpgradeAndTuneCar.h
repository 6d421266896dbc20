#pragma once
#include "game/data/CarBaseData.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
class Toggle;
} // namespace engine

namespace DevAroridi {

// The tuning screen's upgrade panel on the current real car: buying a power or handling step
// (request 123), moving a bought step between the two sides or switching the gearbox (request
// 125), shown as two rows of pips, the horsepower, a handling gauge and the next step's price.
//
// A move or gearbox switch changes the stored record as its request leaves, and only when the
// network manager takes the request; a refused reply puts the record back.
class UpgradeAndTuneCar : public engine::Component {
public:
    static engine::SingleInstance<UpgradeAndTuneCar> Instance;

    bool haveInit = false;
    std::vector<engine::Ref<engine::Image>> powerLevelImages;
    std::vector<engine::Ref<engine::Image>> handlingLevelImages;
    engine::Ref<engine::Text> powerLevelTxt;
    engine::Ref<engine::Text> handlingLevelTxt;
    engine::Ref<engine::Text> priceText;
    uint32_t UpgradeMoney = 0;
    engine::Ref<engine::Text> powerText;
    engine::Ref<engine::Button> UpgradePowerButton;
    engine::Ref<engine::Button> UpgradeHandlingButton;
    engine::Ref<engine::Button> MoveToPowerButton;
    engine::Ref<engine::Button> MoveToHandlingButton;
    engine::Ref<engine::Toggle> AT;
    engine::Ref<engine::Toggle> MT;
    engine::Ref<engine::GameObject> handlingIndicator;
    float HandlingLineWidth = 0;
    int MaxPowerLevel = 0;

    // The most steps one side may hold: (int)((M + D) × 0.5 + 0.1) in single precision.
    static int MaxPowerLevelOf(int maxPowerAndHandleLevel, int maxPowerHandleDifference);
    // The sideways grip of the car mapped from [0.4, 2.4] to [0, 1].
    static float getCarHandling(const CarBaseData& baseData);

    void Show();
    void Init();
    // Redraws everything from the current real car (also after replies 124 and 126).
    void RefreshUI();
    void UpgradePower();
    void UpgradeHandling();
    void MoveToPower();
    void MoveToHandling();
    void ToggleAT(bool toggle);
    void ToggleMT(bool toggle);
    void RefreshToggle();
    // Reply 126 refused the last move or gearbox switch: the stored record gets its values back.
    void OnTuneEngineRefused();

    void Awake() override { Instance = this; }

private:
    // What the last request 125 changed, to put back when it is refused.
    struct EngineChange {
        uint16_t carIndex = 0;
        uint8_t PowerDistLevel = 0;
        bool IsAT = false;
    };

    void initUI();
    bool checkCanUpgrade();
    // Sends 125 with the changed copy and keeps it in the stored record when the request leaves.
    void SendEngineChange(CarBaseData changed);
    static void Paint(engine::Button* button, bool white);

    std::optional<EngineChange> lastEngineChange_;
};

} // namespace DevAroridi

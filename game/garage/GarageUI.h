#pragma once
#include "game/garage/GarageUIType.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <vector>

namespace engine {
class Text;
}

namespace DevAroridi {

class GarageAllCarsUI;
class GarageCreateCarUI;
class GarageShowCarUI;
class GarageTuneUI;
struct CarBaseData;

// The front end's garage sub-screen: the car slots, the dealer, the tuning screen and the
// show-my-car view (switched by GarageUIType), with the car description panel and the lists of
// owned and not yet owned car models. The front end attaches it to its child "GarageUI" and
// calls InitGarageUI once.
class GarageUI : public engine::Component {
public:
    static engine::SingleInstance<GarageUI> Instance;

    // The four sub-screens in GarageUIType order.
    std::vector<engine::Ref<engine::GameObject>> allUIs;
    // The car models the player does not own, in car-list order.
    std::vector<uint16_t> avilableCarIndex;
    // The model of each owned car, in owned-car order.
    std::vector<uint16_t> ownedCarIndex;
    engine::Ref<engine::Text> carName;
    engine::Ref<engine::Text> carPower;
    engine::Ref<engine::Text> carTorque;
    engine::Ref<engine::Text> hundredTime;
    engine::Ref<engine::Text> weight;
    engine::Ref<engine::Text> driveType;

    engine::Ref<GarageAllCarsUI> allCarsUI;
    engine::Ref<GarageCreateCarUI> createCarUI;
    engine::Ref<GarageTuneUI> tuneUI;
    engine::Ref<GarageShowCarUI> showCarUI;

    // Binds the sub-screens and the colour picker to the named children.
    void InitGarageUI();
    void Init() { InitAvailableCars(); }
    // Shows one sub-screen (nothing before the player data has arrived).
    void Show(GarageUIType type);
    void InitAvailableCars();
    // The show car becomes the player's stored car of that model.
    void ShowCar(int carIndex);
    // Hides or shows the name line; when shown, fills the panel from the record.
    void ShowCarDescriblePanel(bool show, const CarBaseData* carData);

    void Awake() override { Instance = this; }
    // Opening the garage sub-screen: a player without cars goes to the dealer.
    void OnEnable() override;

private:
    void InitCarDescribePanel();
};

// The show-my-car view: the player's current car on the turntable, no Return button.
class GarageShowCarUI : public engine::Component {
public:
    void Init() {}
    void Show(bool show);
};

} // namespace DevAroridi

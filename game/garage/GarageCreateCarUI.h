#pragma once
#include "game/data/CarPaint.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>

namespace engine {
class InputField;
class Text;
} // namespace engine

namespace DevAroridi {

// The car dealer: steps through the models the player does not own, each on the turntable in
// its stock paint (repaintable with the colour picker), and buys the one on show with request
// 105. A player's first car needs only enough gold; later ones go through the spending
// confirmation.
class GarageCreateCarUI : public engine::Component {
public:
    static engine::SingleInstance<GarageCreateCarUI> Instance;

    engine::Ref<engine::InputField> yourNameField;
    CarPaint currentCarPaint;
    engine::Ref<engine::GameObject> PreviousCarButton;
    engine::Ref<engine::GameObject> NextCarButton;
    engine::Ref<engine::GameObject> CreateCarButton;
    engine::Ref<engine::Text> CarNameText;
    engine::Ref<engine::Text> CarPowerText;
    engine::Ref<engine::Text> CarDriveTypeText;
    engine::Ref<engine::Text> moneyCostText;
    // Position in GarageUI::avilableCarIndex of the model on show.
    int selectedCarPositionIndex = 0;

    void Init();
    void Show(bool show);
    void RefreshCar();
    void NextCar();
    void PreviousCar();
    void OnCreateCar();
    // The catalogue price of the model on show; 0 when there is none to buy.
    uint32_t GetCurrentSelectCarPrice() const;
    void OnCancelCreateCar();
    // The colour picker's call-back: the car to buy takes the paint.
    void OnCarPaintChanged(const CarPaint& paint);

    void OnDisable() override;

private:
    // The model on show, or -1 when the player owns every model.
    int SelectedModel() const;
};

} // namespace DevAroridi

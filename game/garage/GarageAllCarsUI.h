#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/PlayerCarData.h"
#include "game/ui/UISlot.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <vector>

namespace engine {
class RawImage;
}

namespace DevAroridi {

// The garage's car slots: one slot per owned car with its picture, name, level and power; a
// slot shows its car on the turntable, its Use button makes it the driven car (message 110);
// the add-a-car tile leads to the dealer and "TuneCar" to the tuning screen.
class GarageAllCarsUI : public engine::Component {
public:
    static engine::SingleInstance<GarageAllCarsUI> Instance;

    engine::Ref<engine::GameObject> carSlotTemplate;
    engine::Ref<engine::GameObject> addCarTemplate;
    engine::Ref<engine::GameObject> useThisCarButton;
    std::vector<engine::Ref<engine::GameObject>> allCarSlots;
    // The model of the selected slot's car; -1 before a selection and after the screen closes.
    int currentSelectCarIndex = -1;
    uint8_t currentSelectCarPosIndex = 0;

    void Init();
    void Show(bool show);
    // Selects the owned car at that position (the tuning screen hands back the tuned car).
    void InitCurrentCarPos(uint8_t initSelectCarPosIndex);
    void OnTuneCar();
    void OnCreateNewCar();
    void OnUseThisCar() {}
    // The owned car of the selected slot; null when there is none.
    PlayerCarData* GetCurrentPlayerCarData() const;

    void OnDisable() override;

private:
    void InitAllCarUI();
    void DestroySlots();
};

// One owned car's slot.
class GarageCarSlot : public UISlot {
public:
    CarBaseData carBaseData;
    uint8_t CarPosIndex = 0;
    engine::Ref<engine::RawImage> RenderTextureImage;

    void Init(const CarBaseData& record, uint8_t carPosIndex);
    void OnClick() override;
    bool IsUsed() override;
    void OnUseThisSlot() override;
    // The car's picture: a display car posed for the model-to-image renderer.
    void CreateCarOnUI();

    void OnDestroy() override;
};

} // namespace DevAroridi

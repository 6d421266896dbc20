#pragma once
#include "game/data/CarDecal.h"
#include "game/data/CarPaint.h"
#include "game/data/TuneType.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace engine {
class Text;
}

namespace DevAroridi {

class DecalPaintUI;
class TuneCarPaintsUI;
class UpgradeAndTuneCar;

// The value of a pending change: none, a part index (wheel, spoiler, hood, under-light), a
// paint (body, wheel hubs, under-light colour) or the decal list (none when the car has none).
using TuneParam = std::variant<std::monostate, uint8_t, CarPaint, std::vector<CarDecal>>;

// The garage's tuning screen. It works on the current real car (the player's owned car of the
// show car's model) and offers upgrades, paint, decals and bolt-on parts. Every paint, decal or
// part change is previewed on the show car at once, priced and held as the pending change;
// Confirm asks the spending confirmation (or a video) and sends request 108, and the reply either
// keeps the preview or the show car is rebuilt from the stored record. The show car is built
// from a copy of the stored record, so previews never touch the player data.
class GarageTuneUI : public engine::Component {
public:
    static engine::SingleInstance<GarageTuneUI> Instance;

    engine::Ref<engine::GameObject> TuneTypes;
    engine::Ref<engine::GameObject> UpgradeCarUI;
    engine::Ref<engine::GameObject> DecalUI;
    engine::Ref<engine::GameObject> TunePartsUI;
    engine::Ref<engine::GameObject> PaintUI;
    engine::Ref<engine::GameObject> TuneTypeButtonTemplate;
    engine::Ref<engine::GameObject> CarPartUITemplate;
    engine::Ref<engine::GameObject> TuneItems;
    engine::Ref<engine::GameObject> ConfirmTune;
    engine::Ref<engine::GameObject> cancelTune;
    engine::Ref<engine::GameObject> paintImageOnConfirm;
    engine::Ref<engine::GameObject> tuneImageOnConfirm;
    engine::Ref<UpgradeAndTuneCar> upgradeAndTuneCar;
    engine::Ref<TuneCarPaintsUI> tuneCarPaintsUI;
    engine::Ref<DecalPaintUI> decalPaintUI;
    engine::Ref<engine::Text> TunePriceText;
    engine::Ref<engine::GameObject> unlockButton;
    engine::Ref<engine::Text> unlockPriceText;
    // The tuned car's slot, taken when the screen opens; -1 without a current real car.
    int CurrentCarPosIndex = -1;
    bool haveInitChangePartsUI = false;
    std::vector<engine::Ref<engine::GameObject>> tuneItems;
    TuneType currentTuneType = TuneType::Paint;
    TuneParam currentTuneParam;
    bool canTune = false;
    uint32_t tunePartNeedGold = 0;
    TuneType toBeUnlockPart = TuneType::Wheel;
    int tobeUnlockPartParam = 0;
    uint32_t unlockPrice = 0;
    // Entered from a main-menu shortcut: Return leads back to the main menu.
    bool IsTuneBackToMainUI = false;

    void Init();
    void Show(bool show);
    void OnClickUpgradeCar();
    void OnClickPaintCar();
    void OnDecalCar();
    void OnChangeCarParts();
    void SetPaintType(TuneType paintType);
    void OnCarPaintChanged(const CarPaint& paint);
    // A change chosen: priced, previewed (parts), and pending when it may be confirmed.
    void OnTuneCar(TuneType type, TuneParam param);
    void OnClickTunePartType(TuneType type);
    void EnalbeUnlockButton(bool enable, TuneType part, int param);
    void OnConfirmTune();
    void OnCancelTune();
    void OnUnlockPart();
    // The tune request's outcome (reply 109): keep the preview, or rebuild from the stored record.
    void RefreshTunedCar(bool success);
    void OnReturnToAllCars();
    void ReturnToSelectTuneType() { Show(true); }
    // Whether the pending change may be confirmed.
    bool CheckTune() const;
    // The show car anew from a copy of the current real car's stored record.
    void ShowBeforeTunedCar();
    void ClearTuneState();

    void Awake() override { Instance = this; }
    void OnDisable() override;

private:
    void InitTuneTypesUI();
    void InitTunePartTypeUI();
    void InitTuneItemsUI(TuneType type);
    void SetTuneEnable();
    void OnLeaveOneTune();
    void OnEnterOneTune();
    void HidePanels();
    void ShowReturnButtonForPanel();
};

} // namespace DevAroridi

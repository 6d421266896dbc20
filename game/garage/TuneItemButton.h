#pragma once
#include "game/data/CarData.h"
#include "game/data/TuneType.h"
#include "game/ui/MutexButton.h"
#include "game/ui/UISlot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace engine {
class RawImage;
class Text;
class Transform;
} // namespace engine

namespace DevAroridi {

// One part of the tuning screen's part row (a wheel, spoiler, hood or under-light): a picture
// of the part, its name, the used mark, and the lock line of a part the car does not own.
// Clicking it previews the part on the show car and makes it the pending change.
class TuneItemButton : public UISlot {
public:
    // The item clicked last.
    static engine::Ref<TuneItemButton> CurSelectedTuneItem;

    uint8_t Param = 0;
    TuneType type = TuneType::Wheel;
    engine::Ref<engine::Text> unlockInfoText;
    engine::Ref<engine::GameObject> underLightGo;
    engine::Ref<engine::RawImage> RenderTextureImage;

    void Init(uint8_t param, TuneType t);
    void OnClick() override;
    bool IsUsed() override;
    void OnUseThisSlot() override { UISlot::OnUseThisSlot(); }
    bool IsLocked() override;
    void RefreshUnlockUI();
    // The part of this item was bought (reply 128): chosen again, now owned.
    void OnUnlockTunePartSuccess();

    // Poses of part models for their pictures, in the model-to-image renderer's units; the
    // parent transform does not change the pose. Also used by the race result's reward preview.
    static void InitWheelOnUI(engine::GameObject* wheelModel, float width, engine::Transform* parentTransform);
    static engine::GameObject* InitSpoilerOnUI(int SpoilerIndex, const CarData& carConfig, float width,
                                               engine::Transform* parentTransform);
    static void InitHoodOnUI(engine::GameObject* HoodGameObject, float width, engine::Transform* parentTransform);
    // Paints the first "body" material of every renderer under the object with the current car's paint.
    static void SetGameObjectMaterial(engine::GameObject* go);

    void OnDestroy() override;

private:
    void InitUI();
};

// A part-kind tab of the tuning screen (wheel, hood, spoiler, under-light).
class TunePartsTypeButton : public MutexButton {
public:
    // The wheel tab, clicked when the parts panel opens.
    static engine::Ref<TunePartsTypeButton> wheelTypeButton;

    TuneType type = TuneType::Wheel;

    void Init(TuneType t);
    // The tab's caption in the current language.
    void InitUI();
    void OnClick() override;
    void OnEnable() override;

private:
    bool haveInit_ = false;
};

} // namespace DevAroridi

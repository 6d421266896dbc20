/*
 * Fills the tuning screen's items with pictures and lock state, and passes clicks on to the tuning
 * screen. An item builds a posed model for its part and hands it to the picture renderer, which
 * fills the item's image later; under-lights use child objects of the item instead. Used and
 * locked states are read from the stored record of the current car, not from the car on show, so a
 * preview does not alter them. The static pose methods stand apart from any item and can serve
 * other screens. A tab click chooses the part kind and then calls for the show car to be recovered
 * from the stored record.
 */
#include "game/garage/TuneItemButton.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/StringFormat.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace DevAroridi {

engine::Ref<TuneItemButton> TuneItemButton::CurSelectedTuneItem;
engine::Ref<TunePartsTypeButton> TunePartsTypeButton::wheelTypeButton;

namespace {

using engine::Quaternion;
using engine::Vector3;

// Null without a garage manager or a current car, so callers have to test the result.
const PlayerCarData* RealCar() {
    return GarageManager::Instance ? GarageManager::Instance->GetCurrentRealCarData() : nullptr;
}

bool Contains(const std::vector<uint8_t>& list, uint8_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// --- One item ---

void TuneItemButton::Init(uint8_t param, TuneType t) {
    Param = param;
    type = t;
    underLightGo = &UIManager::RequireUI("UnderLight", &gameObject());
    underLightGo->SetActive(false);
    RenderTextureImage = &UIManager::RequireUI<engine::RawImage>("RenderTextureImage", &gameObject());
    RenderTextureImage->gameObject().SetActive(false);
    InitUI();
    if (useButton) useButton->SetActive(false);
    unlockInfoText = &UIManager::RequireUI<engine::Text>("unlockText", &gameObject());
    RefreshUnlockUI();
}

void TuneItemButton::InitUI() {
    InitSlot();
    const auto* layout = GetComponent<engine::LayoutElement>();
    // The slot's preferred width sets the scale of the model, with 100 as the fallback. At 100 a
    // wheel is scaled by 88, a hood by 60 and a spoiler by 100, each on top of the model's own
    // scale.
    const float width = layout ? layout->preferredWidth() : 100.0f;
    if (text) text->set_text("");
    BaseCar* car = GarageManager::Instance ? GarageManager::Instance->thisCar.Get() : nullptr;
    ResourcesManager* resources = ResourcesManager::Instance;

    engine::GameObject* model = nullptr;
    switch (type) {
    case TuneType::Wheel: {
        const auto& wheels = ConfigFileManager::Instance().GetWheelConfigs();
        auto wheel = wheels.find(Param);
        // An unknown wheel is logged and leaves the item without a picture; the name is still set
        // below.
        if (wheel == wheels.end()) engine::Log::Warning("No wheel " + std::to_string(Param) + " for its picture");
        else if (resources) {
            model = resources->CreateCarWheel(wheel->second.WheelModelName);
            InitWheelOnUI(model, width, &transform());
        }
        break;
    }
    case TuneType::Spoiler:
        // Spoilers and hoods are looked up in the show car's own configuration, so without that
        // car they get no picture. Wheels come from a list shared by all cars and do not need it.
        if (car && resources) model = InitSpoilerOnUI(Param, car->CarConfig, width, &transform());
        break;
    case TuneType::Hood:
        if (car && resources) {
            if (const HoodConfig* hood = car->CarConfig.GetHoodConfig(Param)) {
                model = resources->CreateCarHood(hood->HoodModelName);
                InitHoodOnUI(model, width, &transform());
            }
        }
        break;
    case TuneType::UnderLight:
        underLightGo->SetActive(true);
        // The light's child is found by number: Param 3 switches on "Light3". No model is made, so
        // the render image stays hidden.
        if (engine::GameObject* light = UIManager::FindUIByName("Light" + std::to_string(Param), underLightGo.Get()))
            light->SetActive(true);
        break;
    default: break;
    }
    if (model) {
        RenderTextureImage->gameObject().SetActive(true);
        // The item gives up the model here; true has it destroyed once the picture is taken.
        MeshToTextureGenerator::Render(RenderTextureImage.Get(), model, true);
    }
    // The part fitted to the stored car clicks itself while the row is being built, so it becomes
    // the selected item without any input. This means Init can already call into GarageTuneUI.
    if (IsUsed()) OnClick();
    if (text) text->set_text(CarUtility::GetTunePartName(Param, type, car));
}

// The base click runs between the two calls to the tuning screen. The use button is hidden after
// it, so it ends up hidden whatever the base click did with it. The unlock button is updated last,
// with the lock state of this very part.
void TuneItemButton::OnClick() {
    CurSelectedTuneItem = this;
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->OnTuneCar(type, Param);
    UISlot::OnClick();
    // A part item is marked used only by a confirmed change.
    if (useButton) useButton->SetActive(false);
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->EnalbeUnlockButton(IsLocked(), type, Param);
}

bool TuneItemButton::IsUsed() {
    const PlayerCarData* real = RealCar();
    // Without a stored car nothing counts as used, while IsLocked answers true, so an item with no
    // record behind it appears locked and does not click itself.
    if (!real) return false;
    const CarBaseData& car = real->playerCarBaseData;
    switch (type) {
    case TuneType::Wheel: return Param == car.usedWheel;
    case TuneType::Spoiler: return Param == car.usedSpoiler;
    case TuneType::Hood: return Param == car.usedHood;
    case TuneType::UnderLight: return Param == car.usedUnderLight;
    default: return false;
    }
}

bool TuneItemButton::IsLocked() {
    const PlayerCarData* real = RealCar();
    if (!real) return true;
    const OwnedCarParts& owned = real->ownCarParts;
    switch (type) {
    // A part is locked when its number is absent from the owned list of its own kind; wheel 2 and
    // hood 2 are separate entries.
    case TuneType::Wheel: return !Contains(owned.wheels, Param);
    case TuneType::Spoiler: return !Contains(owned.Spoilers, Param);
    case TuneType::Hood: return !Contains(owned.Hoods, Param);
    case TuneType::UnderLight: return !Contains(owned.UnderLights, Param);
    default: return true;
    }
}

void TuneItemButton::RefreshUnlockUI() {
    const bool locked = IsLocked();
    if (unlockInfoText) {
        unlockInfoText->gameObject().SetActive(locked);
        if (locked)
            unlockInfoText->set_text(StringFormat(LocalizeManager::Instance().Translate("unlockAtLevel"),
                                                  CommonUtility::GetTunePartUnlockLevel(type, Param) + 1));
    }
    if (lockedImage) lockedImage->SetActive(locked);
}

void TuneItemButton::OnUnlockTunePartSuccess() {
    // The purchase belongs to the item clicked last, which may not be the one this is called on;
    // this item is just the fallback. Both calls below read the owned parts again, so the new part
    // has to be in the stored record before this runs.
    TuneItemButton* item = CurSelectedTuneItem.Get();
    if (!item) item = this;
    item->OnClick();
    item->RefreshUnlockUI();
}

void TuneItemButton::OnDestroy() {
    // The texture belongs to this item's picture, so it is released along with the item. If no
    // picture was delivered, the image holds no render texture and nothing is released.
    MeshToTextureGenerator::Release(MeshToTextureGenerator::ImageRenderTexture(RenderTextureImage.Get()));
}

// --- Poses ---

void TuneItemButton::InitWheelOnUI(engine::GameObject* wheelModel, float width, engine::Transform*) {
    if (!wheelModel) return;
    engine::Transform& t = wheelModel->transform();
    // With no parent, the local values below are world values. The renderer later carries the same
    // numbers over into its own space.
    t.SetParent(nullptr, true);
    t.set_localPosition(Vector3(0, -2, -322));
    t.set_localScale(t.localScale() * (width * 0.88f));
    t.set_localRotation(Quaternion::AngleAxis(90, Vector3::up));
}

engine::GameObject* TuneItemButton::InitSpoilerOnUI(int SpoilerIndex, const CarData& carConfig, float width,
                                                    engine::Transform*) {
    // An index the car has no spoiler for gives null, and InitUI then leaves the image hidden.
    const SpoilerConfig* spoiler = carConfig.GetSpoilerConfig(SpoilerIndex);
    if (!spoiler || !ResourcesManager::Instance) return nullptr;
    // Some spoilers have a separate model for pictures, named with the suffix "_UI".
    const std::string name = spoiler->SpecialModelForUI ? spoiler->SpoilerModelName + "_UI" : spoiler->SpoilerModelName;
    engine::GameObject* model = ResourcesManager::Instance->CreateCarSpoiler(name);
    engine::Transform& t = model->transform();
    const Vector3 s = t.localScale();
    const Quaternion q = t.localRotation();
    t.set_localScale(s * width);
    // The product applies from right to left: the model's own rotation first, then the Euler turn,
    // then -90 degrees about forward and -10 about right. Changing the order changes the pose.
    // Wheels and hoods replace their own rotation instead of building on it.
    t.set_localRotation(Quaternion::AngleAxis(-10, Vector3::right) * Quaternion::AngleAxis(-90, Vector3::forward) *
                        Quaternion::Euler(276, 171, 279) * q);
    t.set_localPosition(Vector3(0, -5, -322));
    SetGameObjectMaterial(model);
    return model;
}

void TuneItemButton::InitHoodOnUI(engine::GameObject* HoodGameObject, float width, engine::Transform*) {
    if (!HoodGameObject) return;
    engine::Transform& t = HoodGameObject->transform();
    t.set_localScale(t.localScale() * (width * 0.6f));
    t.set_localRotation(Quaternion::Euler(300, 176, 270));
    t.set_localPosition(Vector3(0, 0, -322));
    SetGameObjectMaterial(HoodGameObject);
}

void TuneItemButton::SetGameObjectMaterial(engine::GameObject* go) {
    if (!go) return;
    const PlayerCarData* current = GameDataManager::Instance().GetCurrentPlayerCarData();
    // Without a chosen paint the model keeps the materials it came with.
    if (!current || !current->playerCarBaseData.carPaint) return;
    const CarPaint& paint = *current->playerCarBaseData.carPaint;
    for (engine::MeshRenderer* renderer : go->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        auto materials = renderer->materials();
        for (const auto& material : materials) {
            if (!material) continue;
            std::string name = material->name();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.find("body") == std::string::npos) continue;
            CarUtility::SetMaterialPaint(material.get(), paint);
            // One match is enough for a renderer; further materials with "body" in their names
            // keep their look.
            break;
        }
        renderer->set_materials(materials);
    }
}

// --- Part-kind tabs ---

void TunePartsTypeButton::Init(TuneType t) {
    BaseInit();
    type = t;
    // Until this is set, OnEnable leaves the caption alone, because type still holds its default
    // and would name the wrong tab.
    haveInit_ = true;
    InitUI();
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
    if (type == TuneType::Wheel) wheelTypeButton = this;
}

void TunePartsTypeButton::InitUI() {
    engine::GameObject* label = UIManager::FindUIByName("Text", &gameObject());
    auto* caption = label ? label->GetComponent<engine::Text>() : nullptr;
    if (!caption) return;
    // The last key serves under-lights and also any kind not listed before it.
    const char* key = type == TuneType::Wheel     ? "wheel"
                      : type == TuneType::Spoiler ? "spoiler"
                      : type == TuneType::Hood    ? "hood"
                                                  : "chassislamp";
    caption->set_text(LocalizeManager::Instance().Translate(key));
}

void TunePartsTypeButton::OnEnable() {
    // The caption is translated again on each enable, so a language changed while the tab was
    // hidden shows when it returns.
    if (haveInit_) InitUI();
}

void TunePartsTypeButton::OnClick() {
    MutexButton::OnClick();
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->OnClickTunePartType(type);
    GarageManager* garage = GarageManager::Instance;
    const PlayerCarData* real = RealCar();
    // Runs after the tuning screen has switched kinds, and is skipped when either the stored car
    // or the show car is missing.
    if (garage && real && garage->thisCar)
        CarUtility::RecoverCarTune(real->playerCarBaseData, garage->thisCar->GetCarBaseData(), garage->thisCar.Get());
}

} // namespace DevAroridi

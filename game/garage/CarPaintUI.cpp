/*
 * Runs the garage's colour picker and the tabs that choose what it paints. A grid block or a
 * slider writes into the picker's one carPaint; UpdateCarPaint then reports it to the opener's
 * call-back and reloads the sliders. A target tab tells GarageTuneUI which part is painted and
 * loads that part's stored paint into the picker. The picker's Init must come before its Show,
 * because the grid is cloned from the template found there.
 */
#include "game/garage/CarPaintUI.h"

#include "game/data/TuneType.h"
#include "game/frame/SoundPlayer.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageTuneUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace DevAroridi {

engine::SingleInstance<CarPaintUI> CarPaintUI::Instance;
engine::SingleInstance<TuneCarPaintsUI> TuneCarPaintsUI::Instance;

// --- The picker ---

void CarPaintUI::Init() {
    Instance = this;
    engine::GameObject* self = &gameObject();
    rSlider = &UIManager::RequireUI<engine::Slider>("RSlider", self);
    gSlider = &UIManager::RequireUI<engine::Slider>("GSlider", self);
    bSlider = &UIManager::RequireUI<engine::Slider>("BSlider", self);
    MetSlider = &UIManager::RequireUI<engine::Slider>("MetSlider", self);
    colorBlockTemplate = &UIManager::RequireUI("ColorBlockTemplate", self);
    colorBlockTemplate->SetActive(false);
    // Without a RectTransform blockSize stays 0, and buildColorBlocks puts every column and row on
    // one spot.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&colorBlockTemplate->transform()))
        blockSize = rect->rect().width;
    colorScrollviewGo = &UIManager::RequireUI("ColorSelecter", self);
    UIManager::RequireUI("PresettingColor", self).AddComponent<ColorSetType>()->Init([this] {
        OnClickPresettingColors();
    });
    UIManager::RequireUI("DetailColor", self).AddComponent<ColorSetType>()->Init([this] { OnClickDetailColors(); });
    engine::Button& close = UIManager::RequireUI<engine::Button>("CloseButton", self);
    close.onClick.AddListener(this, [this] { Close(); });
    closeButton = &close.gameObject();
    closeButton->SetActive(false);
    paintDetailRoot = &UIManager::RequireUI("PaintDetailRoot", self);
    EnableSliderEvent(true);
}

// The new call-back is stored before the grid is built, so no block can report to the previous
// opener. Closing with null arguments drops the opener's functions.
void CarPaintUI::Show(bool show, OnCarPaintChanged callBack, bool showCloseButton, Action close) {
    onCarPaintChanged = std::move(callBack);
    gameObject().SetActive(show);
    if (show) {
        buildColorBlocks();
        OnClickPresettingColors();
        MutexButton::SelectFirstButton<ColorSetType>(0);
    } else {
        ClearBlocks();
    }
    closeAction = std::move(close);
    if (closeButton) closeButton->SetActive(showCloseButton);
}

void CarPaintUI::RefreshUIValues(const CarPaint& paint) {
    // A bound slider could answer set_value by calling its handler, which leads through
    // UpdateCarPaint back into this method while the other sliders still show old values.
    EnableSliderEvent(false);
    carPaint = CarUtility::CopyCarPaint(paint);
    if (rSlider) rSlider->set_value(carPaint.R / 255.0f);
    if (gSlider) gSlider->set_value(carPaint.G / 255.0f);
    if (bSlider) bSlider->set_value(carPaint.B / 255.0f);
    if (MetSlider) MetSlider->set_value(carPaint.Metallic / 255.0f);
    EnableSliderEvent(true);
}

void CarPaintUI::Close() {
    // Runs a copy, because the action may itself call Show, which replaces closeAction and would
    // destroy the function while it runs.
    Action run = closeAction;
    if (run) run();
    Show(false, nullptr, false, nullptr);
}

// Adding 0.5 before the cut to int rounds to the nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
// 255.5, cut to 255. The clamp keeps other values from wrapping in the byte.
uint8_t CarPaintUI::SliderToByte(float value) {
    return static_cast<uint8_t>(static_cast<int>(engine::Mathf::Clamp01(value) * 255 + 0.5f));
}

void CarPaintUI::OnRSliderChanged(float value) {
    carPaint.R = SliderToByte(value);
    UpdateCarPaint();
}

void CarPaintUI::OnGSliderChanged(float value) {
    carPaint.G = SliderToByte(value);
    UpdateCarPaint();
}

void CarPaintUI::OnBSliderChanged(float value) {
    carPaint.B = SliderToByte(value);
    UpdateCarPaint();
}

void CarPaintUI::OnMetChanged(float value) {
    carPaint.Metallic = SliderToByte(value);
    UpdateCarPaint();
}

// Works on copies, since the call-back may replace carPaint and onCarPaintChanged through
// RefreshUIValues or Show. The reported paint is loaded last and wins over one the receiver loaded
// meanwhile. The reload also snaps a slider to a byte step: 0.503 becomes 128 and returns as
// 0.50196.
void CarPaintUI::UpdateCarPaint() {
    const CarPaint given = carPaint;
    OnCarPaintChanged callBack = onCarPaintChanged; // the receiver may close the picker
    if (callBack) callBack(given);
    RefreshUIValues(given);
}

// Enabling doesn't look for earlier listeners, so two calls with true in a row would handle each
// move twice. Disabling empties the sliders' whole listener lists, whoever added to them.
void CarPaintUI::EnableSliderEvent(bool enable) {
    engine::Slider* sliders[] = {rSlider.Get(), gSlider.Get(), bSlider.Get(), MetSlider.Get()};
    if (!enable) {
        for (engine::Slider* s : sliders)
            if (s) s->onValueChanged.RemoveAllListeners();
        return;
    }
    if (rSlider) rSlider->onValueChanged.AddListener(this, [this](float v) { OnRSliderChanged(v); });
    if (gSlider) gSlider->onValueChanged.AddListener(this, [this](float v) { OnGSliderChanged(v); });
    if (bSlider) bSlider->onValueChanged.AddListener(this, [this](float v) { OnBSliderChanged(v); });
    if (MetSlider) MetSlider->onValueChanged.AddListener(this, [this](float v) { OnMetChanged(v); });
}

void CarPaintUI::OnClickPresettingColors() {
    if (paintDetailRoot) paintDetailRoot->SetActive(false);
    if (colorScrollviewGo) colorScrollviewGo->SetActive(true);
    ShowColorBlocks(true);
}

void CarPaintUI::OnClickDetailColors() {
    if (paintDetailRoot) paintDetailRoot->SetActive(true);
    if (colorScrollviewGo) colorScrollviewGo->SetActive(false);
    ShowColorBlocks(false);
}

void CarPaintUI::ShowColorBlocks(bool show) {
    for (const auto& block : colorBlocks)
        if (block) block->SetActive(show);
}

void CarPaintUI::buildColorBlocks() {
    // Showing an open picker again must not stack a second grid on the first.
    ClearBlocks();
    engine::GameObject* blockTemplate = colorBlockTemplate.Get();
    if (!blockTemplate) return;
    engine::Transform* parent = blockTemplate->transform().parent();
    const engine::Vector3 b = blockTemplate->transform().localPosition();
    for (int x = 0; x < GridColumns; ++x) {
        for (int y = 0; y < GridRows; ++y) {
            engine::GameObject* block = engine::Instantiate(blockTemplate, parent);
            block->SetActive(true);
            colorBlocks.push_back(block);
            // Columns are centred on local x 0, whatever the template's x: with blockSize 30,
            // column 0 lies at -600 and column 40 at 600. Rows go down from the template's y, row
            // 9 being 270 below it.
            block->transform().set_localPosition(
                engine::Vector3(-20 * blockSize + x * blockSize, b.y - y * blockSize, b.z));
            block->transform().set_localScale(engine::Vector3::one);
            block->AddComponent<ColorSelector>()->Init(GetHSVColor(x, y));
        }
    }
}

void CarPaintUI::ClearBlocks() {
    for (const auto& block : colorBlocks)
        if (block) engine::Destroy(block.Get());
    colorBlocks.clear();
}

// Column 0 is a grey scale from 0 to 0.9. Columns 1 to 20 and 21 to 40 run through the same hues,
// the second set darker: columns 6 and 26 both have hue 5 / 20 = 0.25. Saturation falls from 1 in
// row 0 to 0.145 in row 9.
engine::Color CarPaintUI::GetHSVColor(int x, int y) {
    const float a = y / 10.0f;
    if (x == 0) return engine::Color(a, a, a, 1);
    const float saturation = (1 - a) * 0.95f + 0.05f;
    const bool bright = x <= 20;
    const float hue = (bright ? x - 1 : x - 21) / 20.0f;
    // In row 2 the factor is 0.6, which gives 0.62 in a bright column and 0.4 in a dark one. From
    // row 4 on it exceeds 1, so the result there depends on how Lerp treats such a factor.
    const float value = bright ? engine::Mathf::Lerp(0.2f, 0.9f, 3 * a) : engine::Mathf::Lerp(0.1f, 0.6f, 3 * a);
    engine::Color c = engine::Color::HSVToRGB(hue, saturation, value);
    c.a = 1;
    return c;
}

// --- Grid blocks and page tabs ---

void ColorSelector::Init(const engine::Color& color) {
    // Cuts where SliderToByte rounds: a grey of 0.5 is 127.5 and becomes 127. The image keeps the
    // uncut colour.
    R = static_cast<uint8_t>(static_cast<int>(color.r * 255));
    G = static_cast<uint8_t>(static_cast<int>(color.g * 255));
    B = static_cast<uint8_t>(static_cast<int>(color.b * 255));
    if (auto* image = GetComponent<engine::Image>()) image->set_color(color);
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnSelectColor(); });
}

void ColorSelector::OnSelectColor() {
    if (CarPaintUI* picker = CarPaintUI::Instance) {
        picker->carPaint.R = R;
        picker->carPaint.G = G;
        picker->carPaint.B = B;
        picker->UpdateCarPaint();
    }
    SoundPlayer::PlayClickButtonSoundSmall();
}

void ColorSetType::Init(std::function<void()> action) {
    BaseInit();
    act = std::move(action);
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void ColorSetType::OnClick() {
    MutexButton::OnClick();
    if (act) act();
}

// --- Paint targets ---

void TuneCarPaintsUI::Show() {
    Init();
    OnClickPaintBody();
    MutexButton::SelectFirstButton<PaintColorTypeButton>(0);
}

void TuneCarPaintsUI::Init() {
    // Show calls this at every opening; a second run would add another button component and click
    // listener to each tab.
    if (haveInit) return;
    Instance = this;
    engine::GameObject* self = &gameObject();
    UIManager::RequireUI("PaintBody", self).AddComponent<PaintColorTypeButton>()->Init(PaintColorType::bodyColor);
    UIManager::RequireUI("PaintWheel", self).AddComponent<PaintColorTypeButton>()->Init(PaintColorType::wheelColor);
    UIManager::RequireUI("UnderLightColor", self)
        .AddComponent<PaintColorTypeButton>()
        ->Init(PaintColorType::UnderlightColor);
    haveInit = true;
}

namespace {

const CarBaseData* RealCarRecord() {
    const PlayerCarData* real = GarageManager::Instance ? GarageManager::Instance->GetCurrentRealCarData() : nullptr;
    return real ? &real->playerCarBaseData : nullptr;
}

// Loading a paint runs no call-back, so choosing a target paints nothing. With neither a stored
// paint nor a fallback, the picker keeps the colours of the previous target.
void SetPaintTarget(TuneType type, const std::optional<CarPaint>& stored, const CarPaint* fallback) {
    if (GarageTuneUI::Instance) GarageTuneUI::Instance->SetPaintType(type);
    if (!CarPaintUI::Instance) return;
    if (stored) CarPaintUI::Instance->RefreshUIValues(*stored);
    else if (fallback) CarPaintUI::Instance->RefreshUIValues(*fallback);
}

} // namespace

void TuneCarPaintsUI::OnClickPaintBody() {
    const CarBaseData* car = RealCarRecord();
    // The conditional yields a copy of the optional that lives until the call returns, which is
    // long enough because RefreshUIValues copies the paint again.
    SetPaintTarget(TuneType::Paint, car ? car->carPaint : std::nullopt, nullptr);
}

void TuneCarPaintsUI::OnClickPaintWheel() {
    const CarBaseData* car = RealCarRecord();
    SetPaintTarget(TuneType::WheelHubPaint, car ? car->WheelHubPaint : std::nullopt,
                   &CarUtility::GetDefaultWheelPaint());
}

void TuneCarPaintsUI::OnClickPaintUnderLight() {
    const CarBaseData* car = RealCarRecord();
    SetPaintTarget(TuneType::UnderLightColor, car ? car->UnderLightColor : std::nullopt,
                   &CarUtility::GetDefaulUnderLightPaint());
}

void PaintColorTypeButton::Init(PaintColorType type) {
    BaseInit();
    PaintType = type;
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void PaintColorTypeButton::OnClick() {
    MutexButton::OnClick();
    TuneCarPaintsUI* panel = TuneCarPaintsUI::Instance;
    if (!panel) return;
    switch (PaintType) {
    case PaintColorType::bodyColor: panel->OnClickPaintBody(); break;
    case PaintColorType::wheelColor: panel->OnClickPaintWheel(); break;
    case PaintColorType::UnderlightColor: panel->OnClickPaintUnderLight(); break;
    }
}

} // namespace DevAroridi

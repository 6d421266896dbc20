#pragma once
#include "game/data/CarPaint.h"
#include "game/ui/MutexButton.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Slider;
}

namespace DevAroridi {

// The garage's one colour picker, shared by the tuning screen's paint entry, the dealer and the
// decal editor: a grid of 41 × 10 ready-made colours and a page of four sliders (red, green,
// blue, metallic). Every change hands a new paint to the call-back of the screen that opened it;
// the picker itself touches no car. Lives on the garage UI's child "CarPaintUI".
class CarPaintUI : public engine::Component {
public:
    using OnCarPaintChanged = std::function<void(const CarPaint&)>;
    using Action = std::function<void()>;

    static engine::SingleInstance<CarPaintUI> Instance;
    static constexpr int GridColumns = 41;
    static constexpr int GridRows = 10;

    CarPaint carPaint;
    OnCarPaintChanged onCarPaintChanged;
    Action closeAction;
    engine::Ref<engine::GameObject> colorBlockTemplate;
    float blockSize = 0;
    std::vector<engine::Ref<engine::GameObject>> colorBlocks;
    engine::Ref<engine::Slider> rSlider;
    engine::Ref<engine::Slider> gSlider;
    engine::Ref<engine::Slider> bSlider;
    engine::Ref<engine::Slider> MetSlider;
    engine::Ref<engine::GameObject> colorScrollviewGo;
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::GameObject> paintDetailRoot;

    void Init();
    // Opens (building the grid) or closes (destroying it) the picker; the call-back and the close
    // action belong to the opener. Opening keeps the paint being edited.
    void Show(bool show, OnCarPaintChanged callBack, bool showCloseButton, Action closeAction);
    // A copy of the paint (alpha 255) becomes the edited one and shows on the sliders; no call-back.
    void RefreshUIValues(const CarPaint& paint);
    // The close button: the opener's close action, then the picker closes.
    void Close();
    void OnRSliderChanged(float value);
    void OnGSliderChanged(float value);
    void OnBSliderChanged(float value);
    void OnMetChanged(float value);
    // Hands the current paint to the call-back, then goes on with a fresh copy of it.
    void UpdateCarPaint();
    void EnableSliderEvent(bool enable);
    void OnClickPresettingColors();
    void OnClickDetailColors();
    void ShowColorBlocks(bool show);
    void buildColorBlocks();
    void ClearBlocks();
    // The colour of grid column x, row y.
    static engine::Color GetHSVColor(int x, int y);
    // A slider value 0..1 as the nearest byte.
    static uint8_t SliderToByte(float value);
};

// One block of the colour grid.
class ColorSelector : public engine::Component {
public:
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    // The block's colour (channels truncated to bytes) on its image; its button picks it.
    void Init(const engine::Color& color);
    // The picker takes the block's colour, keeping its metallic value.
    void OnSelectColor();
};

// The picker's two page tabs.
class ColorSetType : public MutexButton {
public:
    std::function<void()> act;

    void Init(std::function<void()> action);
    void OnClick() override;
};

enum class PaintColorType : int { bodyColor = 0, wheelColor = 1, UnderlightColor = 2 };

// The tuning screen's paint panel: what is painted (body, wheel hubs or under-light).
class TuneCarPaintsUI : public engine::Component {
public:
    static engine::SingleInstance<TuneCarPaintsUI> Instance;
    bool haveInit = false;

    // Selects the body target.
    void Show();
    void Init();
    void OnClickPaintBody();
    void OnClickPaintWheel();
    void OnClickPaintUnderLight();
};

class PaintColorTypeButton : public MutexButton {
public:
    PaintColorType PaintType = PaintColorType::bodyColor;

    void Init(PaintColorType type);
    void OnClick() override;
};

} // namespace DevAroridi

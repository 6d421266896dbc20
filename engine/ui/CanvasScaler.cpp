/*
 * Works out a scale factor from the screen size and hands it to the canvas on the same object. A
 * nested canvas is left alone.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::set_matchWidthOrHeight(float m) { matchWidthOrHeight_ = Mathf::Clamp01(m); }

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_ > 0 ? scaleFactor_ : 1;
    // Keeps the divisions below from a zero or negative reference size.
    if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1;
    float rw = w / referenceResolution_.x;
    float rh = h / referenceResolution_.y;
    switch (screenMatchMode_) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Logs make doubling and halving cancel out: ratios 2 and 0.5 at match 0.5 give logs 1 and -1,
    // so factor 1, where a plain average gives 1.25.
    float logScale = Mathf::LerpUnclamped(std::log2(rw), std::log2(rh), matchWidthOrHeight_);
    return std::exp2(logScale);
}

void CanvasScaler::Apply() {
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->isRootCanvas()) return;
    canvas->set_scaleFactor(
        ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
}

} // namespace engine

#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

// Sets the scale factor of the root canvas on its object, so a UI made for one resolution
// fits others. ScaleWithScreenSize compares the screen with the reference resolution: with
// MatchWidthOrHeight, match 0 follows the width, 1 the height, and values between blend the
// two on a log scale; Expand takes the smaller ratio (the whole reference area fits), Shrink
// the larger.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void set_uiScaleMode(ScaleMode m) { uiScaleMode_ = m; }
    // The factor in ConstantPixelSize mode.
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float f) { scaleFactor_ = f; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void set_referenceResolution(const Vector2& r) { referenceResolution_ = r; }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void set_screenMatchMode(ScreenMatchMode m) { screenMatchMode_ = m; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void set_matchWidthOrHeight(float m);

    // The factor for a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    // Sets the canvas's factor for the current screen (the canvas update calls it).
    void Apply();

private:
    friend void RegisterUITypes();
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0;
};

} // namespace engine

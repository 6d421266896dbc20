#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace DevAroridi {

// Static helpers of the screens: price texts and canvas coordinates.
class UtilityUI {
public:
    UtilityUI() = delete;

    // The price in decimal, red when the logged-in player's gold is below it, else blue
    // (0, 111, 211)/255 with blueText or white.
    static void SetPriceText(engine::Text& text, uint32_t price, bool blueText);
    // The rect's width becomes the reference resolution's width; its height stays.
    static void SetUIWidthFillScreen(engine::RectTransform& uiTransform);
    // Gives the model's window materials the opaque car shader for display in the UI.
    static void SetCarWindowUnTransparent(engine::GameObject* go);
    // A touch position in screen pixels to canvas units with the origin at the screen centre.
    static engine::Vector2 GestrelPosToCorvelUIPos(const engine::Vector2& touchPos,
                                                   const engine::Vector2& referenceResolution);
    // A world point seen by `camera` to canvas units with the origin at the screen centre; z is 0.
    static engine::Vector3 WorldPosToCorvelUIPos(const engine::Vector3& worldPos, const engine::Camera& camera,
                                                 const engine::Vector2& referenceResolution);
};

} // namespace DevAroridi

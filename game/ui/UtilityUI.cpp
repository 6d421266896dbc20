/*
 * Colours prices by what the player can afford, fits rects and car models to the UI, and converts
 * world points and touches to canvas units. The functions keep no state; they read the player's
 * gold, the reference width and the screen size when called. Both conversions scale a screen
 * fraction to the reference resolution and put the origin at the centre.
 */
#include "game/ui/UtilityUI.h"

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/frame/GameDataManager.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace DevAroridi {

void UtilityUI::SetPriceText(engine::Text& text, uint32_t price, bool blueText) {
    text.set_text(std::to_string(price));
    const auto& player = GameDataManager::Instance().MyPlayer;
    // Without an account there is no gold to pay with.
    const uint32_t gold = player ? player->Gold : 0;
    // Gold equal to the price is enough: 500 gold against 500 stays blue or white, 499 turns red.
    if (gold < price) text.set_color(engine::Color::red);
    else if (blueText) text.set_color(engine::Color(0.0f, 111.0f / 255.0f, 211.0f / 255.0f, 1.0f));
    else text.set_color(engine::Color::white);
}

void UtilityUI::SetUIWidthFillScreen(engine::RectTransform& uiTransform) {
    // Without a UI manager there is no reference width, so the rect keeps its size.
    if (!UIManager::Instance) return;
    engine::Vector2 size = uiTransform.sizeDelta();
    size.x = UIManager::Instance->ReferenceResolution().x;
    uiTransform.set_sizeDelta(size);
}

void UtilityUI::SetCarWindowUnTransparent(engine::GameObject* go) {
    if (!go) return;
    std::shared_ptr<engine::Shader> opaque = engine::Shader::Find("shader/ReflectDiffuseCar");
    if (!opaque) return;
    for (engine::MeshRenderer* renderer : go->GetComponentsInChildren<engine::MeshRenderer>(true))
        for (const std::shared_ptr<engine::Material>& material : renderer->materials()) {
            std::string name = material->name();
            // Lower-casing a copy lets names such as "CarWindow" match too, while the material
            // keeps its own name.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.find("window") != std::string::npos) material->set_shader(opaque);
        }
}

engine::Vector3 UtilityUI::WorldPosToCorvelUIPos(const engine::Vector3& worldPos, const engine::Camera& camera,
                                                 const engine::Vector2& referenceResolution) {
    const engine::Vector3 viewport = camera.WorldToViewportPoint(worldPos);
    // For a reference width of 1280, a viewport x of 0.75 gives 320 and 0.5 gives 0.
    return {(viewport.x - 0.5f) * referenceResolution.x, (viewport.y - 0.5f) * referenceResolution.y, 0};
}

engine::Vector2 UtilityUI::GestrelPosToCorvelUIPos(const engine::Vector2& touchPos,
                                                   const engine::Vector2& referenceResolution) {
    const float refW = referenceResolution.x;
    const float refH = referenceResolution.y;
    // On a 1920-wide screen with a reference width of 1280, touch x 480 gives 320 - 640 = -320.
    return {touchPos.x / static_cast<float>(engine::Screen::width()) * refW - refW / 2,
            touchPos.y / static_cast<float>(engine::Screen::height()) * refH - refH / 2};
}

} // namespace DevAroridi

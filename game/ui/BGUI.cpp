/*
 * Dims the screen by setting a black raw image to a fixed alpha per level, either at once or
 * through a coroutine fade. The constructor publishes the object, but the image is unknown until
 * Init has run; until then showing merely activates the object and the fades skip their animation.
 * The fades build on the immediate calls, so activation and hiding have one path.
 */
#include "game/ui/BGUI.h"

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/frame/Utility.h"
#include "game/ui/UIManager.h"

#include <stdexcept>

namespace DevAroridi {

engine::SingleInstance<BGUI> BGUI::Instance;

BGUI::BGUI() { Instance = this; }

float BGUI::LevelAlpha(BGType bgType) {
    switch (bgType) {
    // The two front-end levels have no alpha of their own; they dim like the loading level.
    case BGType::StartGame:
    case BGType::SelectGame:
    case BGType::LoadingScene: return 0.4f;
    case BGType::ViewCar: return 0.85f;
    case BGType::Black: return 1.0f;
    case BGType::Gray: return 0.705f;
    }
    return -1.0f;
}

void BGUI::Init() {
    engine::RawImage* image = GetComponent<engine::RawImage>();
    if (!image) throw std::runtime_error("UI template: \"" + gameObject().name() + "\" has no raw image");
    BG = image;
    if (engine::RectTransform* rect = image->rectTransform(); rect && UIManager::Instance) {
        const engine::Vector2 ref = UIManager::Instance->ReferenceResolution();
        const float screenAspect =
            static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        // The width stays at the reference width and the height becomes that width divided by the
        // screen's aspect: a 1280 by 720 reference on a 4:3 screen gives 1280 by 960.
        if (ref.y > 0) rect->set_sizeDelta({ref.x, ref.y * (ref.x / ref.y) / screenAspect});
    }
}

void BGUI::ShowBGAtOnce(BGType bgType) {
    const float alpha = LevelAlpha(bgType);
    if (alpha >= 0 && BG) BG->set_color(engine::Color(0, 0, 0, alpha));
    gameObject().SetActive(true);
}

engine::Routine BGUI::ShowBGFade(float fadeTime, BGType bgType) {
    ShowBGAtOnce(bgType);
    if (!BG) co_return;
    float alpha = LevelAlpha(bgType);
    // A value without a level fades to the alpha the image already has, because ShowBGAtOnce left
    // its colour alone.
    if (alpha < 0) alpha = BG->color().a;
    co_await Utility::FadeAlpha(BG, 0.0f, alpha, fadeTime);
}

engine::Routine BGUI::HideBGFade(float fadeTime) {
    // The routine belongs to the caller, so this background may be gone when the fade ends.
    engine::Ref<BGUI> self(this);
    if (BG) co_await Utility::FadeAlpha(BG, 1.0f, 0.0f, fadeTime);
    if (self) self->HideBGAtOnce();
}

void BGUI::HideBGAtOnce() { gameObject().SetActive(false); }

void BGUI::ShowUI(BGType, int) { gameObject().SetActive(true); }

} // namespace DevAroridi

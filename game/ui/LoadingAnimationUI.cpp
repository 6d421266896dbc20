/*
 * Builds a ring of dots by cloning a template and animates it by scaling and tinting each dot
 * according to its angle from a turning focus. Awake finds the child objects and makes the ring
 * under a parent of its own. ShowLoadingAnim then moves that parent and the label beneath the
 * centre or corner node, and Update animates while the shown flag is set.
 */
#include "game/ui/LoadingAnimationUI.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/ui/UIManager.h"

#include <cmath>

namespace DevAroridi {

engine::SingleInstance<LoadingAnimationUI> LoadingAnimationUI::Instance;

void LoadingAnimationUI::OnDestroy() {
    // Kept across scene loads on its own while it has not been placed under this object yet.
    if (animParent && !animParent->transform().IsChildOf(transform())) engine::Destroy(animParent.Get());
}

void LoadingAnimationUI::Awake() {
    engine::GameObject* self = &gameObject();
    circleTemplate = &UIManager::RequireUI("CircleTemplate", self);
    LeftBottomNode = &UIManager::RequireUI("LeftBottomPos", self);
    CenterNode = &UIManager::RequireUI("CenterPos", self);
    BG = &UIManager::RequireUI("BG", self);
    communicating = &UIManager::RequireUI("communicating", self);
    // The template just serves for cloning and stays hidden; the clones are switched on one by one
    // in the loop below.
    circleTemplate->SetActive(false);
    Instance = this;

    if (UIManager::Instance) {
        const engine::Vector2 ref = UIManager::Instance->ReferenceResolution();
        auto* rect = dynamic_cast<engine::RectTransform*>(&BG->transform());
        const float screenAspect =
            static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
        // Same width as the reference, height from the screen's aspect: a 960 by 640 reference on
        // a 16:9 screen gives 960 by 540.
        if (rect && ref.y > 0) rect->set_sizeDelta({ref.x, ref.y * (ref.x / ref.y) / screenAspect});
    }

    color = engine::Color::blue;
    from = 0.5f;
    to = 1.0f;

    engine::GameObject* parent = engine::GameObject::CreateUI("animParent");
    engine::DontDestroyOnLoad(parent);
    animParent = parent;
    circles.clear();
    for (int i = 0; i < circleCount; ++i) {
        engine::GameObject* dot = engine::Instantiate(circleTemplate.Get(), &parent->transform());
        circles.emplace_back(dot->GetComponent<engine::Image>());
        dot->SetActive(true);
        dot->transform().set_localScale(engine::Vector3::one);
        // Ten dots at 36 degrees apart close the circle, and Update relies on the same step. Dot 0
        // sits at (35, 0) and dot 1 at about (28.3, 20.6).
        const float angle = static_cast<float>(i) * 36.0f * engine::Mathf::Deg2Rad;
        dot->transform().set_localPosition({ringRadius * std::cos(angle), ringRadius * std::sin(angle), 0});
    }
}

void LoadingAnimationUI::PlaceUnder(engine::GameObject& child, engine::GameObject& parent) {
    child.transform().SetParent(&parent.transform(), false);
    // Position and scale are local, so they are reset after the new parent is set; the child then
    // sits exactly on the node at normal size.
    child.transform().set_localPosition(engine::Vector3::zero);
    child.transform().set_localScale(engine::Vector3::one);
}

void LoadingAnimationUI::ShowLoadingAnim(bool show, bool center) {
    isShowingLoadingAnim = show;
    gameObject().SetActive(show);
    if (!show) return;
    engine::Ref<engine::GameObject> node = center ? CenterNode : LeftBottomNode;
    if (!node) return;
    if (animParent) PlaceUnder(*animParent, *node);
    if (communicating) PlaceUnder(*communicating, *node);
    if (BG) BG->SetActive(center);
}

void LoadingAnimationUI::Update() {
    if (!isShowingLoadingAnim) return;
    for (int i = 0; i < static_cast<int>(circles.size()); ++i) {
        if (!circles[static_cast<size_t>(i)]) continue;
        engine::Image& dot = *circles[static_cast<size_t>(i)];
        // The shortest way round, from 0 to 180, so a dot at 324 degrees is 36 away from a focus
        // at 0.
        const float d = std::abs(engine::Mathf::DeltaAngle(static_cast<float>(i) * 36.0f, focusAngle));
        // At the focus the scale is 1.7; it falls by 0.01 per degree and stays at 1 from 70
        // degrees on. At 36 degrees it is 1.34, with an alpha of 0.9.
        const float s = 1.0f + engine::Mathf::Clamp01(0.7f - 0.01f * d);
        dot.transform().set_localScale({s, s, s});
        engine::Color c = color;
        c.a = engine::Mathf::Lerp(from, to, 1.0f - d / 180.0f);
        dot.set_color(c);
    }
    // The wrap below keeps the angle from growing without end; it loops because a very long frame
    // can add more than one turn.
    focusAngle += focusSpeed * engine::Time::deltaTime();
    while (focusAngle > 360.0f) focusAngle -= 360.0f;
}

} // namespace DevAroridi

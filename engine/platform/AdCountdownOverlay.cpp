/*
 * Builds a screen-covering panel with a caption and a Skip button in code, then runs the countdown
 * from the component placed on the root object. Open fills the fields and takes over the callback,
 * and Update lowers the time and rewrites the caption. Running out of time and pressing the button
 * both end in Finish. The callback doubles as the state: once done_ is empty, Update and Finish
 * return at once, so a single result is delivered.
 */
#include "engine/platform/AdCountdownOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace engine {

namespace {

RectTransform& RectOf(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }

GameObject& Child(const std::string& name, GameObject& parent) {
    GameObject* go = GameObject::CreateUI(name);
    RectOf(*go).SetParent(&parent.transform(), false);
    return *go;
}

// Anchors on the parent's opposite corners with a zero size delta keep the rect equal to the
// parent's at any resolution.
void Stretch(GameObject& go) {
    RectTransform& rt = RectOf(go);
    rt.set_anchorMin({0, 0});
    rt.set_anchorMax({1, 1});
    rt.set_sizeDelta({0, 0});
    rt.set_anchoredPosition({0, 0});
}

Text& Label(GameObject& go, const std::string& text, int size) {
    Text* label = go.AddComponent<Text>();
    label->set_text(text);
    label->set_fontSize(size);
    label->set_alignment(TextAnchor::MiddleCenter);
    label->set_color({1, 1, 1, 1});
    // The text takes no touches itself, so a press on the word "Skip" lands on the button's image
    // behind it.
    label->set_raycastTarget(false);
    return *label;
}

} // namespace

AdCountdownOverlay* AdCountdownOverlay::Open(const std::string& title, float seconds, AdShowResult outcome,
                                             AdNetwork::ShowDone done) {
    GameObject* root = GameObject::CreateUI("AdCountdownOverlay");
    DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->set_sortingOrder(SortingOrder);

    // The panel takes every touch, as a playing video would.
    GameObject& panel = Child("Panel", *root);
    Stretch(panel);
    panel.AddComponent<Image>()->set_color({0, 0, 0, 0.92f});

    GameObject& caption = Child("Caption", panel);
    Stretch(caption);

    GameObject& skip = Child("SkipButton", panel);
    RectTransform& skipRect = RectOf(skip);
    skipRect.set_anchorMin({1, 0});
    skipRect.set_anchorMax({1, 0});
    skipRect.set_sizeDelta({160, 60});
    skipRect.set_anchoredPosition({-100, 50});
    skip.AddComponent<Image>()->set_color({0.3f, 0.3f, 0.3f, 1});
    Button* button = skip.AddComponent<Button>();
    GameObject& skipText = Child("Text", skip);
    Stretch(skipText);
    Label(skipText, "Skip", 28);

    auto* overlay = root->AddComponent<AdCountdownOverlay>();
    overlay->title_ = title;
    overlay->secondsLeft_ = seconds;
    overlay->outcome_ = outcome;
    overlay->done_ = std::move(done);
    // Caption() reads title_ and secondsLeft_, so both must be set before this line.
    overlay->label_ = &Label(caption, overlay->Caption(), 40);
    button->onClick.AddListener(overlay, [overlay] { overlay->Skip(); });
    return overlay;
}

std::string AdCountdownOverlay::Caption() const {
    // Rounds up, so 2.1 seconds shows 3 and 0 appears only when the time is up; the max keeps an
    // overshoot below zero from showing.
    return title_ + "  " + std::to_string(static_cast<int>(std::ceil(std::max(secondsLeft_, 0.0f))));
}

void AdCountdownOverlay::Skip() { Finish(AdShowResult::Skipped); }

void AdCountdownOverlay::Update() {
    if (!done_) return;
    secondsLeft_ -= Time::unscaledDeltaTime();
    if (label_) label_->set_text(Caption());
    if (secondsLeft_ <= 0) Finish(outcome_);
}

void AdCountdownOverlay::Finish(AdShowResult result) {
    if (!done_) return;
    // The callback moves to a local first, so a nested Finish finds done_ empty and the call no
    // longer depends on this component, which is already marked for destruction.
    AdNetwork::ShowDone done = std::move(done_);
    done_ = nullptr;
    Destroy(&gameObject());
    done(result);
}

} // namespace engine

/*
 * Keeps a list of options with one chosen index, and shows the choice in a caption. A click opens
 * a copy of the template with one toggle row per option; picking a row stores its index and
 * destroys the copy. The held reference to that copy stops a second list from opening. Changes to
 * the options, index or caption refresh the shown text.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void Dropdown::set_options(std::vector<DropdownOption> options) {
    options_ = std::move(options);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

// The stored index may be past the end after the options shrink, so it is clamped on reading: 4
// with three options reads as 2, and as 4 again once five are set.
int Dropdown::value() const {
    if (options_.empty()) return 0;
    return std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
    if (!options_.empty()) v = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
    else v = 0;
    // The old value is read clamped, so listeners hear only of a change in what value() returns: a
    // stored 4 that already reads as 2 raises nothing when set to 2.
    int old = value();
    value_ = v;
    RefreshShownValue();
    if (notify && v != old) onValueChanged.Invoke(v);
}

Text* Dropdown::captionText() const { return captionText_.Get(); }
void Dropdown::set_captionText(Text* t) {
    captionText_ = Ref<Text>(t);
    RefreshShownValue();
}
RectTransform* Dropdown::templateRect() const { return template_.Get(); }
void Dropdown::set_templateRect(RectTransform* t) { template_ = Ref<RectTransform>(t); }

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText_.Get())
        caption->set_text(options_.empty() ? std::string() : options_[static_cast<size_t>(value())].text);
}

void Dropdown::Show() {
    if (list_ || !isActiveAndEnabled() || !IsInteractable()) return;
    RectTransform* tmpl = template_.Get();
    if (!tmpl) return;
    GameObject* list = Instantiate(&tmpl->gameObject(), &transform(), false);
    if (!list) return;
    list->set_name("Dropdown List");
    list->SetActive(true);
    Toggle* itemToggle = list->GetComponentInChildren<Toggle>(true);
    // Without a toggle there is no row to copy. The list is dropped before it is remembered, so a
    // later click tries again.
    if (!itemToggle) {
        Log::Error("The dropdown template of '" + gameObject().name() + "' has no toggle item");
        Destroy(list);
        return;
    }
    GameObject& item = itemToggle->gameObject();
    Transform* parent = item.transform().parent();
    // The template's own row stays in the list, hidden, as the model for the copies; each copy is
    // switched on after it is named.
    item.SetActive(false);
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* row = Instantiate(&item, parent, false);
        row->set_name("Item " + std::to_string(i) + ": " + options_[i].text);
        row->SetActive(true);
        if (Text* label = row->GetComponentInChildren<Text>(true)) label->set_text(options_[i].text);
        Toggle* t = row->GetComponent<Toggle>();
        // The mark is set before the listener is added and without notifying, so opening the list
        // doesn't count as a pick.
        t->SetIsOnWithoutNotify(static_cast<int>(i) == value());
        int index = static_cast<int>(i);
        // The toggle's new state is ignored: clicking the row already marked may turn it off, yet
        // that still picks it and closes the list.
        t->onValueChanged.AddListener(this, [this, index](bool) { OnItemPicked(index); });
    }
    list_ = Ref<GameObject>(list);
}

void Dropdown::Hide() {
    if (GameObject* list = list_.Get()) Destroy(list);
    list_.Reset();
}

void Dropdown::OnItemPicked(int index) {
    set_value(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (isExpanded()) Hide();
    else Show();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

// An open list is destroyed here, so the dropdown is closed when enabled again.
void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

void Dropdown::Rebuild(CanvasUpdate phase) {
    Selectable::Rebuild(phase);
    // Done before layout, so that sizes taken from the caption use the current text.
    if (phase == CanvasUpdate::PreLayout) RefreshShownValue();
}

} // namespace engine

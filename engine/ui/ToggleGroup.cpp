/*
 * Keeps the registered toggles and switches them through Toggle::Set, which calls back into the
 * group. Loops that switch toggles run over the copy from toggles(), so a listener that registers
 * or unregisters one doesn't invalidate the iteration.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Registering twice is harmless: both set_group and OnEnable may do it.
    for (const Ref<Toggle>& r : toggles_)
        if (r.Get() == t) return;
    toggles_.push_back(Ref<Toggle>(t));
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : toggles_)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    for (Toggle* t : toggles())
        if (t != toggle && t->isOn()) t->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff_;
    // Toggle::Set refuses to switch off the last one without this, so it is lifted for the loop
    // and then restored.
    allowSwitchOff_ = true;
    for (Toggle* t : toggles()) t->Set(false, notify);
    allowSwitchOff_ = keep;
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = toggles();
    if (!allowSwitchOff_ && !AnyTogglesOn() && !all.empty()) all.front()->set_isOn(true);
    std::vector<Toggle*> on = ActiveToggles();
    // The earliest registered toggle wins: with the second and fourth on, the fourth goes off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->set_isOn(false);
}

} // namespace engine

#pragma once
#include "engine/core/Component.h"

#include <vector>

namespace engine {

class Toggle;

// Makes its toggles exclusive: at most one is on, and (unless allowSwitchOff) exactly one.
// Toggles join the group named in their `group` while they are enabled.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return allowSwitchOff_; }
    void set_allowSwitchOff(bool on) { allowSwitchOff_ = on; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> toggles() const;
    // Switches every toggle off, even without allowSwitchOff.
    void SetAllTogglesOff(bool notify = true);
    // Switches the others off because `toggle` went on.
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    // Without allowSwitchOff and none on, switches the first one on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    friend void RegisterUITypes();
    friend class Toggle;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);

    bool allowSwitchOff_ = false;
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine

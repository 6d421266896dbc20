#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch. A click flips it; onValueChanged is raised only when the value really
// changes (setting isOn to what it already is raises nothing). In a ToggleGroup, switching one
// on switches the others off; without allowSwitchOff the last one on can't be switched off.
// The checkmark graphic is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void set_isOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const;
    void set_group(ToggleGroup* group);
    Graphic* graphic() const;
    void set_graphic(Graphic* g);

    UIEvent<bool> onValueChanged;

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Rebuild(CanvasUpdate phase) override;

private:
    friend void RegisterUITypes();
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
    Ref<Graphic> graphic_;
};

} // namespace engine

#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace engine {

class RectTransform;
class Text;

struct DropdownOption {
    std::string text;
    std::string image; // sprite name; optional
};

// A choice among options. The caption text shows the chosen option. A click opens the list:
// a copy of the (hidden) template under the dropdown, with one copy of the template's toggle
// item per option, its first text set to the option; picking an item sets the value and
// closes the list. onValueChanged is raised only when the value really changes.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    const std::vector<DropdownOption>& options() const { return options_; }
    void set_options(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    // Index of the chosen option (clamped to the options).
    int value() const;
    void set_value(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }

    Text* captionText() const;
    void set_captionText(Text* t);
    RectTransform* templateRect() const;
    void set_templateRect(RectTransform* t);

    UIEvent<int> onValueChanged;

    // Shows the chosen option in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(list_); }
    // The open list, or nullptr.
    GameObject* list() const { return list_.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Rebuild(CanvasUpdate phase) override;

private:
    friend void RegisterUITypes();
    void Set(int v, bool notify);
    void OnItemPicked(int index);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    Ref<Text> captionText_;
    Ref<RectTransform> template_;
    Ref<GameObject> list_;
};

} // namespace engine

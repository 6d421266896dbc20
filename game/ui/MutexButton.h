#pragma once
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace DevAroridi {

// Base of radio-button groups: every live button of one derived class forms one group, and a
// click selects the clicked button and deselects the rest of its group. Derived classes call
// BaseInit from their Init and override OnClick (calling it first, then acting on the choice).
class MutexButton : public engine::Component {
public:
    // The groups, keyed by the short name of the buttons' own class, in registration order.
    static std::map<std::string, std::vector<engine::Ref<MutexButton>>> typeMutexButtonsMap;

    engine::Ref<engine::Image> backGroud;
    engine::Ref<engine::Text> buttonText;
    engine::Color backGroundColorSelect = engine::Color::white;
    engine::Color buttonTextColorSelect = engine::Color::white;
    engine::Color backGroundColorUnSelect{0.3f, 0.3f, 0.3f, 1.0f};
    engine::Color buttonTextColorUnSelect = engine::Color::white;

    ~MutexButton() override;

    // Joins the group of its class; the image's and the child "Text"'s current colours become
    // the selected colours; the button's click plays the small click sound.
    void BaseInit();
    // Selects this button and deselects the others of its group.
    virtual void OnClick();
    void SelectButton(bool selectOrUnselect);
    // Clicks the group member of class T at `buttonIndex` (a tab preselected by its screen).
    template <class T>
    static void SelectFirstButton(int buttonIndex);
    // Forgets every group (a restart makes them again).
    static void ClearCache();

    // The name of the group of class `type`: its name without namespaces.
    static std::string ShortClassName(const std::type_info& type);

    void OnDestroy() override;

private:
    // The live members of a group (destroyed ones are dropped on the way).
    static std::vector<engine::Ref<MutexButton>>& LiveGroup(const std::string& name);
    void LeaveGroup();

    // Kept from BaseInit: the destructor no longer sees the derived class.
    std::string groupName_;
    bool soundBound_ = false;
};

template <class T>
void MutexButton::SelectFirstButton(int buttonIndex) {
    const std::string name = ShortClassName(typeid(T));
    auto& group = LiveGroup(name);
    if (buttonIndex < 0 || static_cast<size_t>(buttonIndex) >= group.size()) {
        engine::Log::Warning("SelectFirstButton: group " + name + " has no button " + std::to_string(buttonIndex));
        return;
    }
    group[static_cast<size_t>(buttonIndex)]->OnClick();
}

} // namespace DevAroridi

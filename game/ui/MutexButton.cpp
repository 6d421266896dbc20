/*
 * Keeps a static map from class name to the live buttons of that class and recolours a whole group
 * on a click. BaseInit enters the button in its group and records its colours; OnClick then walks
 * the group and calls SelectButton on each member, with true only for the clicked one. No selected
 * state is stored: the colours alone show it. A button leaves its group on destruction.
 */
#include "game/ui/MutexButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/SoundPlayer.h"
#include "game/ui/UIManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace DevAroridi {

std::map<std::string, std::vector<engine::Ref<MutexButton>>> MutexButton::typeMutexButtonsMap;

// Repeats the work of OnDestroy for a button that is deleted without that call; a second pass
// finds nothing to remove.
MutexButton::~MutexButton() { LeaveGroup(); }

void MutexButton::OnDestroy() { LeaveGroup(); }

// "DevAroridi::TabButton" becomes "TabButton", so classes of the same name in different namespaces
// would share a group. If demangling fails, the raw type name serves as the key. The demangler
// allocates its result with malloc, hence the free.
std::string MutexButton::ShortClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    if (size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

// Creates an empty group for an unknown name. The reference holds while other groups are added,
// but not past ClearCache.
std::vector<engine::Ref<MutexButton>>& MutexButton::LiveGroup(const std::string& name) {
    auto& group = typeMutexButtonsMap[name];
    std::erase_if(group, [](const engine::Ref<MutexButton>& b) { return !b; });
    return group;
}

void MutexButton::LeaveGroup() {
    // An empty name means BaseInit never ran, so there is no group to leave.
    if (groupName_.empty()) return;
    auto it = typeMutexButtonsMap.find(groupName_);
    if (it == typeMutexButtonsMap.end()) return;
    // While destroying, handles to this button already read empty.
    std::erase_if(it->second, [this](const engine::Ref<MutexButton>& b) { return !b || b.Get() == this; });
}

void MutexButton::BaseInit() {
    // A second call keeps the one place in the group and the one click sound.
    groupName_ = ShortClassName(typeid(*this));
    auto& group = LiveGroup(groupName_);
    if (std::find(group.begin(), group.end(), engine::Ref<MutexButton>(this)) == group.end())
        group.push_back(engine::Ref<MutexButton>(this));
    if (!soundBound_) {
        if (auto* button = GetComponent<engine::Button>())
            button->onClick.AddListener(this, [] { SoundPlayer::PlayClickButtonSoundSmall(); });
        soundBound_ = true;
    }
    backGroud = GetComponent<engine::Image>();
    // Whatever colour is showing now becomes the selected one, so the button has to wear its
    // selected look when BaseInit runs.
    if (backGroud) backGroundColorSelect = backGroud->color();
    if (engine::GameObject* label = UIManager::FindUIByName("Text", &gameObject()))
        buttonText = label->GetComponent<engine::Text>();
    if (buttonText) buttonTextColorSelect = buttonText->color();
    backGroundColorUnSelect = engine::Color(0.3f, 0.3f, 0.3f, 1.0f);
    buttonTextColorUnSelect = engine::Color::white;
}

void MutexButton::OnClick() {
    // A copy: a member's call-backs may make or destroy buttons of the group.
    const std::vector<engine::Ref<MutexButton>> group = LiveGroup(ShortClassName(typeid(*this)));
    for (const auto& button : group)
        if (button) button->SelectButton(button.Get() == this);
}

void MutexButton::SelectButton(bool selectOrUnselect) {
    if (backGroud) backGroud->set_color(selectOrUnselect ? backGroundColorSelect : backGroundColorUnSelect);
    if (buttonText) buttonText->set_color(selectOrUnselect ? buttonTextColorSelect : buttonTextColorUnSelect);
}

// Buttons still alive are in no group afterwards until their BaseInit runs again; LeaveGroup copes
// with the missing entry.
void MutexButton::ClearCache() { typeMutexButtonsMap.clear(); }

} // namespace DevAroridi

#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2.h"
#include "game/ui/UIType.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DevAroridi {

// Owns the one UI root of the game (the canvas tagged "UIRootTag", kept across scene loads),
// attaches the screen components to its named children on the first frame and switches the
// five top-level screens so that exactly one of them is active.
class UIManager : public engine::Component {
public:
    static engine::SingleInstance<UIManager> Instance;
    static constexpr const char* UIRootTag = "UIRootTag";

    // The five top-level screens, indexed by UIType.
    std::vector<engine::Ref<engine::GameObject>> AllUIs;

    // The UI root kept across scene loads; none until the screens are set up.
    static engine::GameObject* GetUIRoot();
    // The reference resolution of the root's canvas scaler, read once at set-up.
    engine::Vector2 ReferenceResolution() const { return referenceResolution; }

    // How a screen of a layer above attaches its component to its child of the UI root. The
    // layers register theirs at start-up; the UI manager runs them in its fixed order.
    using ScreenAttacher = std::function<void(engine::GameObject& screen)>;
    static void RegisterScreen(const std::string& childName, ScreenAttacher attach);
    // Runs once the screens are set up (the garage's model-to-image renderer registers here).
    static std::function<void()> AfterScreensReady;

    // Attaches the screens to their children of the root, then shows the login screen.
    void InitUI();
    // Activates and deactivates each top-level screen once, so their creation code has run.
    void FirstInit();
    // Only the screen at `uiType` is active afterwards; a value outside 0..4 hides all five.
    void ShowUI(UIType uiType);
    // The race flow's call once the track is ready.
    void OnCompleteLoadLevel();
    // For toggles a UI template may bind: the race car's automatic gearbox, the fixed camera.
    void OnToggleAT(bool toggled);
    void OnToggleFixCamera(bool toggled);
    // The race fills these at start-up: the race car's gearbox and the chase camera's kind.
    static std::function<void(bool)> ToggleAT;
    static std::function<void(bool)> ToggleFixCamera;

    // The object named `uiName` at or below `UIParent`, inactive ones included: the parent
    // itself, else its first direct child of that name, else depth first below the children.
    // Names are compared exactly. Null when nothing matches.
    static engine::GameObject* FindUIByName(const std::string& uiName, const engine::GameObject* UIParent);
    // The same, for names the UI template must have: a missing one is a content error.
    static engine::GameObject& RequireUI(const std::string& uiName, const engine::GameObject* UIParent);
    // The component T on the named object; a missing object or component is a content error.
    template <class T>
    static T& RequireUI(const std::string& uiName, const engine::GameObject* UIParent);

    // The lazy overlays' first use: attaches T to the child named `childName` of `parent`
    // (the UI root when none), or returns the T already there. The caller runs its Init.
    template <class T>
    static T& AttachOverlay(const std::string& childName, engine::GameObject* parent = nullptr);

    void Awake() override;
    void Start() override;

private:
    static engine::GameObject& RequireUIRoot();

    engine::Ref<engine::GameObject> uiRoot;
    engine::Vector2 referenceResolution{0, 0};
};

template <class T>
T& UIManager::RequireUI(const std::string& uiName, const engine::GameObject* UIParent) {
    engine::GameObject& go = RequireUI(uiName, UIParent);
    T* component = go.GetComponent<T>();
    if (!component)
        throw std::runtime_error("UI template: \"" + uiName + "\" under \"" + UIParent->name() +
                                 "\" lacks a component it needs");
    return *component;
}

template <class T>
T& UIManager::AttachOverlay(const std::string& childName, engine::GameObject* parent) {
    engine::GameObject& go = RequireUI(childName, parent ? parent : &RequireUIRoot());
    if (T* existing = go.GetComponent<T>()) return *existing;
    return *go.AddComponent<T>();
}

} // namespace DevAroridi

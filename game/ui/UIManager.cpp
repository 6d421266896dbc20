/*
 * Finds the tagged UI root, puts the screen components on its named children and switches between
 * the main screens. Start stores the root, InitUI attaches the components, runs each main screen
 * through one activation and shows the login screen, and AfterScreensReady is called last. Screens
 * from other layers come in through RegisterScreen, which has to happen before Start. Lookups go
 * by object name through FindUIByName, and RequireUI turns a missing object into an exception, so
 * an incomplete template stops the set-up at once.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/ui/CanvasScaler.h"
#include "game/frame/LocalizeManager.h"
#include "game/ui/BGUI.h"
#include "game/ui/DialogUI.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/LoadingUI.h"
#include "game/ui/MessageTextManager.h"

#include <map>

namespace DevAroridi {

engine::SingleInstance<UIManager> UIManager::Instance;
std::function<void()> UIManager::AfterScreensReady;

namespace {

// A function-local static exists from its first use, so registration does not depend on the order
// in which static objects are initialised.
std::map<std::string, UIManager::ScreenAttacher>& ScreenAttachers() {
    static std::map<std::string, UIManager::ScreenAttacher> attachers;
    return attachers;
}

// The registered screen component on its object; a screen nobody registered stays bare.
void AttachScreen(const std::string& childName, engine::GameObject& screen) {
    auto it = ScreenAttachers().find(childName);
    if (it != ScreenAttachers().end() && it->second) it->second(screen);
}

} // namespace

// A second registration under the same name replaces the first.
void UIManager::RegisterScreen(const std::string& childName, ScreenAttacher attach) {
    ScreenAttachers()[childName] = std::move(attach);
}

// Stays null between Awake, which sets Instance, and Start, which stores the root.
engine::GameObject* UIManager::GetUIRoot() { return Instance ? Instance->uiRoot.Get() : nullptr; }

engine::GameObject& UIManager::RequireUIRoot() {
    engine::GameObject* root = GetUIRoot();
    if (!root) throw std::runtime_error("The UI root is not set up yet");
    return *root;
}

void UIManager::Awake() {
    Instance = this;
    // Re-enabling the root runs OnEnable on every LocalizeText under it.
    LocalizeManager::Instance().LanguageChanged.Subscribe(this, [] {
        if (engine::GameObject* root = GetUIRoot()) {
            root->SetActive(false);
            root->SetActive(true);
        }
    });
}

void UIManager::Start() {
    Instance = this;
    engine::GameObject* root = engine::GameObject::FindWithTag(UIRootTag);
    if (!root)
        throw std::runtime_error(std::string("No object is tagged \"") + UIRootTag + "\": the UI root is missing");
    // Stored before InitUI, which fetches it again through RequireUIRoot and would throw without
    // it.
    uiRoot = root;
    root->SetActive(true);
    root->transform().set_localPosition(engine::Vector3::zero);
    if (auto* scaler = root->GetComponentInChildren<engine::CanvasScaler>(true))
        referenceResolution = scaler->referenceResolution();
    else engine::Log::Warning("The UI root has no canvas scaler; the reference resolution stays zero");
    engine::DontDestroyOnLoad(root);
    InitUI();
    // Touch, swipe and pinch events for the driving input, the garage and the decal editor.
    gameObject().AddComponent<engine::TouchGestureRecognizer>();
    // Runs after the screens are attached and the login screen is up, so the hook can rely on
    // both.
    if (AfterScreensReady) AfterScreensReady();
}

void UIManager::InitUI() {
    engine::GameObject& root = RequireUIRoot();

    engine::GameObject& bg = RequireUI("BG", &root);
    bg.SetActive(true);
    bg.AddComponent<BGUI>()->Init();

    // Its creation code builds the dot ring; it runs while the object is active.
    engine::GameObject& loadingAnimation = RequireUI("LoadingAnimation", &root);
    loadingAnimation.AddComponent<LoadingAnimationUI>();
    loadingAnimation.SetActive(true);
    loadingAnimation.SetActive(false);

    engine::GameObject& gameUI = RequireUI("GameUI", &root);
    AttachScreen("GameUI", gameUI);

    engine::GameObject& startGameUI = RequireUI("StartGameUI", &root);
    AttachScreen("StartGameUI", startGameUI);

    engine::GameObject& loadingUI = RequireUI("LoadingUI", &root);
    loadingUI.AddComponent<LoadingUI>();

    engine::GameObject& gameResultUI = RequireUI("GameResultUI", &root);
    // Active while its component is attached, and hidden again straight after.
    gameResultUI.SetActive(true);
    AttachScreen("GameResultUI", gameResultUI);
    gameResultUI.SetActive(false);

    engine::GameObject& loginUI = RequireUI("LoginUI", &root);
    AttachScreen("LoginUI", loginUI);

    RequireUI("DialogUI", &root).AddComponent<DialogUI>();

    // It activates itself on the first message.
    engine::GameObject& messageText = RequireUI("MessageTextManager", &root);
    messageText.AddComponent<MessageTextManager>();
    messageText.SetActive(false);

    // The order has to follow the values of UIType, because ShowUI compares them with the index.
    // The dialog and the message lines are left out, so changing screens does not switch them off.
    AllUIs = {&startGameUI, &gameUI, &loadingUI, &gameResultUI, &loginUI};
    FirstInit();
    ShowUI(UIType::LoginUI);
}

// Switching each screen on and off once lets its creation code run now, before ShowUI picks the
// one that stays visible.
void UIManager::FirstInit() {
    for (auto& ui : AllUIs) {
        if (!ui) continue;
        ui->SetActive(true);
        ui->SetActive(false);
    }
}

// Leaves at most one listed screen active: value 1 shows gameUI, at index 1, and hides the other
// four. A value with no matching index would hide them all.
void UIManager::ShowUI(UIType uiType) {
    for (size_t i = 0; i < AllUIs.size(); ++i)
        if (AllUIs[i]) AllUIs[i]->SetActive(static_cast<int>(i) == static_cast<int>(uiType));
}

void UIManager::OnCompleteLoadLevel() { ShowUI(UIType::GameUI); }

// Hooks for other layers to fill; while one is empty, its toggle does nothing.
std::function<void(bool)> UIManager::ToggleAT;
std::function<void(bool)> UIManager::ToggleFixCamera;

void UIManager::OnToggleAT(bool toggled) {
    if (ToggleAT) ToggleAT(toggled);
}

void UIManager::OnToggleFixCamera(bool toggled) {
    if (ToggleFixCamera) ToggleFixCamera(toggled);
}

// Tests the parent itself, then its direct children, then searches each grandchild's subtree in
// turn. Below the direct children the first branch wins, not the shallowest match: a "Text" three
// levels down under the first child is found before one two levels down under the second.
// Destroyed objects below the parent are skipped with everything under them. A null parent or no
// match gives null.
engine::GameObject* UIManager::FindUIByName(const std::string& uiName, const engine::GameObject* UIParent) {
    if (!UIParent) return nullptr;
    if (UIParent->name() == uiName) return const_cast<engine::GameObject*>(UIParent);
    const auto& children = UIParent->transform().children();
    if (children.empty()) return nullptr;
    // Direct children win over anything deeper.
    for (engine::Transform* child : children)
        if (!child->gameObject().destroyed() && child->gameObject().name() == uiName) return &child->gameObject();
    for (engine::Transform* child : children) {
        if (child->gameObject().destroyed()) continue;
        for (engine::Transform* grandchild : child->children()) {
            if (grandchild->gameObject().destroyed()) continue;
            if (engine::GameObject* found = FindUIByName(uiName, &grandchild->gameObject())) return found;
        }
    }
    return nullptr;
}

// A null parent also ends in the exception, with "(none)" as the parent's name.
engine::GameObject& UIManager::RequireUI(const std::string& uiName, const engine::GameObject* UIParent) {
    engine::GameObject* found = FindUIByName(uiName, UIParent);
    if (!found)
        throw std::runtime_error("UI template: no \"" + uiName + "\" under \"" +
                                 (UIParent ? UIParent->name() : std::string("(none)")) + "\"");
    return *found;
}

} // namespace DevAroridi

#pragma once
#include <functional>

namespace engine {
class GameObject;
}

namespace DevAroridi {

// What the garage screens ask of the front end (the menus), which registers these at start-up:
// the garage sits below the menus and cannot call them directly. Each call does nothing while
// nothing is registered.
class GarageFrontEnd {
public:
    using Action = std::function<void()>;

    // The front end's Return button: shown or hidden; its action, or the default one (back to
    // the main menu) when none is given.
    static inline std::function<void(bool show, Action action)> ShowReturnButtonHook;
    // The player info bar.
    static inline std::function<void(bool show)> ShowPlayerInfoPanelHook;
    // The ghost selection's car carousel (hidden while another player's car is viewed).
    static inline std::function<void(bool show)> ShowGhostSelectorRootHook;
    // A tutorial step pointing at an object; with `clickThrough` a tap on the highlight runs
    // the object's own button.
    static inline std::function<void(int step, engine::GameObject* target, bool clickThrough)> ShowRookieGuideHook;

    static void ShowReturnButton(bool show, Action action) {
        if (ShowReturnButtonHook) ShowReturnButtonHook(show, std::move(action));
    }
    static void ShowPlayerInfoPanel(bool show) {
        if (ShowPlayerInfoPanelHook) ShowPlayerInfoPanelHook(show);
    }
    static void ShowGhostSelectorRoot(bool show) {
        if (ShowGhostSelectorRootHook) ShowGhostSelectorRootHook(show);
    }
    static void ShowRookieGuide(int step, engine::GameObject* target, bool clickThrough) {
        if (ShowRookieGuideHook) ShowRookieGuideHook(step, target, clickThrough);
    }
    // Forgets every registration (a restart registers them again).
    static void Clear() {
        ShowReturnButtonHook = nullptr;
        ShowPlayerInfoPanelHook = nullptr;
        ShowGhostSelectorRootHook = nullptr;
        ShowRookieGuideHook = nullptr;
    }
};

} // namespace DevAroridi

#pragma once

namespace DevAroridi {

// The top-level screens; the value is the screen's index in UIManager::AllUIs.
enum class UIType : int {
    StartUI = 0,
    GameUI = 1,
    LoadingUI = 2,
    GameResultUI = 3,
    LoginUI = 4,
};

} // namespace DevAroridi

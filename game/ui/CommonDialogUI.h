#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace DevAroridi {

// The generic dialog under the UI root's child "CommonDialogUI": a title and up to three
// buttons, each of which hides the dialog and then runs the call-back given when it was shown.
// The quit dialog and the app-rating dialog are built on it.
class CommonDialogUI : public engine::Component {
public:
    using Action = std::function<void()>;

    static engine::SingleInstance<CommonDialogUI> Instance;
    static constexpr const char* HaveShowRateCountKey = "HaveShowRateCountKey";

    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> okText;
    engine::Ref<engine::Text> cancelText;
    engine::Ref<engine::Text> middleText;
    Action actOk;
    Action actCancel;
    Action actMiddle;
    // Its parent object is the rating reward panel.
    engine::Ref<engine::Text> coinRewardText;
    bool IsShowQuitGameDialog = false;

    // Made on first use under the UI root.
    static CommonDialogUI* GetInstance();
    void Init();

    // Only the middle button.
    void Show1Button(const std::string& title, const std::string& buttonText, Action act);
    // OK and Cancel.
    void Show2Button(const std::string& title, const std::string& okText, const std::string& cancelText, Action OKAct,
                     Action CancelAct);
    // All three.
    void Show3Button(const std::string& title, const std::string& okText, const std::string& cancelText,
                     const std::string& middleText, Action OKAct, Action CancelAct, Action MiddleAct);
    void OnOk();
    void OnCancel();
    void OnMiddle();

    void ShowQuitGameDialog();
    void OnQuitGame();
    void CloseQuitGameDialog();

    // The rating dialog: at most three times, at the current car's displayed levels 4, 6 and 9.
    static void TryShowRateDialog();
    void ShowRateDialog();
    void RateApp();
    void NoRate();
    void LaterRate();
    void CloseRate();

private:
    // Hides the dialog, then runs the action (a copy: it may show the dialog again).
    void Close(const Action& act);
    static void SetButtonShown(const engine::Ref<engine::Text>& label, bool shown);
};

} // namespace DevAroridi

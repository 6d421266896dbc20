#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "game/data/ActionType.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Text;
}

namespace DevAroridi {

// The dialog that confirms every spending of gold (under the UI root's child "ActionConfirmUI"):
// a title for the action, the cost coloured by whether the player can pay, OK and Cancel, and
// for tuning a rewarded video that makes the tune free while the day's videos last. OK runs the
// caller's action only when the player has the gold.
class ActionConfirmUI : public engine::Component {
public:
    using Action = std::function<void()>;

    static engine::SingleInstance<ActionConfirmUI> Instance;

    bool haveInit = false;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> costText;
    engine::Ref<engine::Text> OkText;
    engine::Ref<engine::Text> CancelText;
    engine::Ref<engine::GameObject> watchVideoButtonGo;
    engine::Ref<engine::Text> videoLeftText;
    ActionType actType = ActionType::UnlockItem;
    // The action's parameter: a TuneType for tuning.
    std::any Param;
    uint32_t needCoin = 0;
    Action act;
    bool hideCurrentUI = false;
    // Runs after a rewarded video; the caller sets it after Show.
    Action WatchVidoDoneAct;
    // Runs whenever the dialog closes.
    Action CloseUIAct;

    // Filled in at start-up by the layers above: the front end's open page steps aside while
    // the dialog is up (true: show it again), and a finished video marks the next tune or race
    // start free.
    static std::function<void(bool show)> ShowFrontEndPage;
    static Action MarkNextRequestFree;

    // Attached on first use; Init runs on the first Show.
    static ActionConfirmUI* GetInstance();
    void Init();
    void Show(ActionType actType, std::any param, uint32_t needCoin, Action act, bool HideCurrentUI, Action closeUIAct);
    // Closes and runs the action when the gold suffices; otherwise the shortfall is shown and
    // the dialog stays open.
    void OnOK();
    void OnCancel();
    void Close();
    // A rewarded video; once watched to the end, FinishVideoAct with the WatchVidoDoneAct of now.
    void OnWatchVideo();
    static void FinishVideoAct(const Action& watchVideoDone);

    // The localisation key of the title.
    static std::string TitleKey(ActionType actType, const std::any& param);

private:
    void InitUI();
};

} // namespace DevAroridi

#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Button;
class InputField;
class Text;
} // namespace engine

namespace DevAroridi {

// The three fixed dialogs under the UI root's child "DialogUI": the network retry dialog, the
// new-version dialog and the enter-car-name dialog. Each is looked up and bound on first show.
class DialogUI : public engine::Component {
public:
    static engine::SingleInstance<DialogUI> Instance;
    // The longest car name, in UTF-16 units.
    static constexpr int MaxNameLength = 30;

    engine::Ref<engine::GameObject> NetRetryDialog;
    engine::Ref<engine::GameObject> NewVersionDialog;
    engine::Ref<engine::GameObject> InputCarNameDialog;
    engine::Ref<engine::InputField> carNameDialogInputField;
    engine::Vector3 updateGameButtonOrigPos;
    engine::Ref<engine::Button> updateGameButton;
    engine::Ref<engine::Button> cancelUpdateButton;
    engine::Ref<engine::Text> versionText;

    DialogUI();

    // Shown by the network manager's time-out: "Retry" sends the request again, "Quit" restarts.
    void ShowNetRetryDialog(bool show);
    void OnNetRetry();
    void OnNetQuit();

    // A forced update centres "UpdateGame" and hides "Quit".
    void ShowNewVersionDialog(const std::string& versionString, bool forceUpdate);
    void OnUpdateGame();
    void OnCancelUpdateGame();

    // Shown only when the current car has no name yet and is at ghost level 2 or more.
    void ShowInputCarNameDialog();
    void OnEnterName();
    // At least one visible character and at most 30 UTF-16 units; a refusal shows its error line.
    static bool IsValidName(const std::string& name);
};

} // namespace DevAroridi

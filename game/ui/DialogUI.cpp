/*
 * Drives three separate dialogs and checks the car name typed into one of them. The first show of
 * a dialog finds its controls, binds its buttons and stores the reference, and later shows reuse
 * that. Handlers test the references because they are empty until then. An entered name goes from
 * the input field through IsValidName, which decodes the UTF-8 text, to the server request hook;
 * its dialog closes only when the hook accepts the request.
 */
#include "game/ui/DialogUI.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ServerRequests.h"
#include "game/frame/Utility.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"

#include <cstdint>

namespace DevAroridi {

engine::SingleInstance<DialogUI> DialogUI::Instance;

DialogUI::DialogUI() { Instance = this; }

namespace {

// Without a message manager the line goes to the log instead, so a refusal still leaves a trace.
void ShowError(const std::string& line) {
    if (MessageTextManager::Instance) MessageTextManager::Instance->ShowErrorMessage(line);
    else engine::Log::Warning(line);
}

// .NET's char.IsWhiteSpace and char.IsControl, for one code point.
bool IsWhiteSpace(uint32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Decodes UTF-8; a malformed byte counts as one replacement character.
template <class F>
void ForEachCodePoint(const std::string& text, F&& f) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        // Stays at -1 for a byte that cannot start a sequence, such as a stray continuation byte,
        // which the check below then treats as malformed.
        int extra = -1;
        uint32_t c = 0;
        if (b < 0x80) {
            extra = 0;
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            // The lead byte gives the top bits and each continuation byte adds six more: E2 82 AC
            // starts with 2, becomes 0x82 and ends as 0x20AC.
            extra = 2;
            c = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07u;
        }
        // The last continuation byte must lie inside the text. For a text that is just E2 82, 0 +
        // 2 is not below 2, so nothing is read past the end and the two bytes are reported as two
        // replacement characters.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cont = s[i + static_cast<size_t>(k)];
            if ((cont & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (cont & 0x3Fu);
        }
        if (!ok) {
            f(0xFFFDu);
            // Moves on by one byte rather than by the announced length, so a valid character right
            // after a broken lead byte is still decoded.
            ++i;
            continue;
        }
        f(c);
        i += static_cast<size_t>(extra) + 1;
    }
}

} // namespace

void DialogUI::ShowNetRetryDialog(bool show) {
    if (!NetRetryDialog) {
        engine::GameObject& dialog = UIManager::RequireUI("NetRetryDialog", &gameObject());
        UIManager::RequireUI<engine::Button>("Retry", &dialog).onClick.AddListener(this, [this] { OnNetRetry(); });
        UIManager::RequireUI<engine::Button>("Quit", &dialog).onClick.AddListener(this, [this] { OnNetQuit(); });
        dialog.SetActive(false);
        // Stored once the buttons are bound, so a non-empty reference means that the set-up above
        // has finished.
        NetRetryDialog = &dialog;
    }
    NetRetryDialog->SetActive(show);
}

void DialogUI::OnNetRetry() {
    if (ServerRequests::RetryCurrentMessage) ServerRequests::RetryCurrentMessage();
    if (NetRetryDialog) NetRetryDialog->SetActive(false);
}

void DialogUI::OnNetQuit() {
    if (NetRetryDialog) NetRetryDialog->SetActive(false);
    Utility::RestartApp();
}

void DialogUI::ShowNewVersionDialog(const std::string& versionString, bool forceUpdate) {
    if (!NewVersionDialog) {
        // The controls are looked up before a listener is added or a member is set, so a missing
        // one leaves the dialog unbound and the next show starts afresh.
        engine::GameObject& dialog = UIManager::RequireUI("HaveNewVersionDialog", &gameObject());
        engine::Text& version = UIManager::RequireUI<engine::Text>("versionText", &dialog);
        engine::Button& update = UIManager::RequireUI<engine::Button>("UpdateGame", &dialog);
        engine::Button& quit = UIManager::RequireUI<engine::Button>("Quit", &dialog);
        update.onClick.AddListener(this, [this] { OnUpdateGame(); });
        quit.onClick.AddListener(this, [this] { OnCancelUpdateGame(); });
        // Must be read before the code below moves the button; a forced update changes its
        // position, and a later optional one restores it from here.
        updateGameButtonOrigPos = update.transform().localPosition();
        versionText = &version;
        updateGameButton = &update;
        cancelUpdateButton = &quit;
        NewVersionDialog = &dialog;
    }
    versionText->set_text(versionString);
    if (forceUpdate) {
        // With "Quit" hidden the button moves to x 0 but keeps its own height.
        updateGameButton->transform().set_localPosition({0, updateGameButtonOrigPos.y, 0});
        cancelUpdateButton->gameObject().SetActive(false);
    } else {
        updateGameButton->transform().set_localPosition(updateGameButtonOrigPos);
        cancelUpdateButton->gameObject().SetActive(true);
    }
    NewVersionDialog->SetActive(true);
}

// The dialog stays open after the store has been called, so a forced update keeps covering the
// game when the player comes back.
void DialogUI::OnUpdateGame() { Utility::OpenAppStoreUrl(); }

void DialogUI::OnCancelUpdateGame() {
    if (NewVersionDialog) NewVersionDialog->SetActive(false);
}

void DialogUI::ShowInputCarNameDialog() {
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    // An existing name or a ghost level of 0 or 1 ends the call before the dialog is looked up.
    if (!car || !car->playerCarBaseData.playerName.empty() || car->playerCarBaseData.GhostLevel < 2) return;
    if (!InputCarNameDialog) {
        engine::GameObject& dialog = UIManager::RequireUI("InputYourName", &gameObject());
        engine::InputField& field = UIManager::RequireUI<engine::InputField>("InputField", &dialog);
        UIManager::RequireUI<engine::Button>("OK", &dialog).onClick.AddListener(this, [this] { OnEnterName(); });
        carNameDialogInputField = &field;
        InputCarNameDialog = &dialog;
    }
    InputCarNameDialog->SetActive(true);
}

void DialogUI::OnEnterName() {
    if (!carNameDialogInputField) return;
    const std::string text = carNameDialogInputField->text();
    if (text.empty()) {
        ShowError(LocalizeManager::Instance().Translate("carNameCantEmpty", true));
        return;
    }
    // IsValidName has already shown the reason for a refusal, so the dialog just stays open for
    // another try.
    if (!IsValidName(text)) return;
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player) return;
    // A request dropped because another is under way leaves the dialog up to press OK again.
    if (ServerRequests::SetCarName && ServerRequests::SetCarName(text, player->LastSelectedCar) && InputCarNameDialog)
        InputCarNameDialog->SetActive(false);
}

// Control characters and spaces do not make a name visible but do count towards its length, so a
// name of spaces is refused as invalid. A malformed byte counts as one visible unit.
bool DialogUI::IsValidName(const std::string& name) {
    bool visible = false;
    int units = 0;
    ForEachCodePoint(name, [&](uint32_t c) {
        if (!IsControl(c) && !IsWhiteSpace(c)) visible = true;
        // Code points above 0xFFFF take a surrogate pair in UTF-16: fifteen such emoji make 30
        // units and pass, sixteen make 32 and are refused.
        units += c > 0xFFFF ? 2 : 1;
    });
    if (!visible) {
        ShowError("Invalid Name");
        return false;
    }
    if (units > MaxNameLength) {
        ShowError("Name is too long");
        return false;
    }
    return true;
}

} // namespace DevAroridi

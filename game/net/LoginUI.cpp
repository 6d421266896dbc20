/*
 * Runs the login at startup: StartSequence brings up the network client, waits for the garage
 * scene, then logs in with the stored account or, if there is none, as a new guest. The identity
 * of the request under way is held in two static fields, and SaveLoginData stores exactly those,
 * so they must name the right account when it is called. Switching to another account or back
 * rewrites the stored settings, deletes the login key and restarts the game, so that the automatic
 * login of the next start uses the new account.
 */
#include "game/net/LoginUI.h"

#include "game/frame/LocalizeManager.h"
#include "game/frame/Utility.h"
#include "game/net/NetHelper.h"
#include "game/net/NetManager.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"

#include <cstdio>
#include <random>

namespace DevAroridi {

using engine::StoredSettings;

engine::SingleInstance<LoginUI> LoginUI::Instance;
LoginPlatforms LoginUI::currentRequestPlatform = LoginPlatforms::Guest;
std::string LoginUI::currentRequestGuid;
std::function<void()> LoginUI::LoadGarageScene;
std::function<bool()> LoginUI::GarageSceneLoaded;

void LoginUI::Start() { StartCoroutine(StartSequence()); }

engine::Routine LoginUI::StartSequence() {
    if (LoadingAnimationUI::Instance) LoadingAnimationUI::Instance->ShowLoadingAnim(true, true);
    engine::GameObject* loginButton = UIManager::FindUIByName("LoginButton", &gameObject());
    engine::Button* button = loginButton ? loginButton->GetComponent<engine::Button>() : nullptr;
    // Without it the automatic login still runs; only a new login by hand is lost.
    if (button) button->onClick.AddListener(this, [this] { OnClickLogin(); });
    else engine::Log::Error("UI template: \"LoginUI\" has no button \"LoginButton\"");

    NetManager* net = NetManager::Instance;
    // Without a network manager the loop is skipped and the dialog below comes up at once. The
    // pause follows every failed try, the last one included.
    for (int i = 0; i < TryCount && net; ++i) {
        if (net->Init()) {
            net->set_enabled(true);
            break;
        }
        co_await engine::WaitForSeconds(TryInterval);
    }

    if (!net || !net->GetClient()) {
        const LocalizeManager& loc = LocalizeManager::Instance();
        CommonDialogUI::GetInstance()->Show1Button(loc.Translate("canNotServer"), loc.Translate("retry"),
                                                   [] { Utility::RestartApp(); });
        // Nothing more to do; the dialog's button restarts the game.
        co_await engine::WaitUntil([] { return NetManager::Instance && NetManager::Instance->GetClient(); });
    }

    if (LoadGarageScene) LoadGarageScene();
    // An unset GarageSceneLoaded counts as not loaded, so the login waits until the hook is set
    // and returns true.
    co_await engine::WaitUntil([] { return GarageSceneLoaded && GarageSceneLoaded(); });

    // The animation shown at the start stays up through the connection tries and the scene load;
    // it goes just before the login request.
    if (LoadingAnimationUI::Instance) LoadingAnimationUI::Instance->ShowLoadingAnim(false, true);
    CheckLoginKey();
}

void LoginUI::OnClickLogin() { CheckLoginKey(); }

void LoginUI::CheckLoginKey() {
    // A guest is created only when no usable account is stored. TryAutoLogin returns true even if
    // its request could not be sent, so a network failure does not replace the player's account
    // with a new one.
    if (!TryAutoLogin()) OnGuestLogin();
}

bool LoginUI::TryAutoLogin() {
    LoginPlatforms platform{};
    std::string id;
    if (!ReadStoredAccount(platform, id)) return false;
    OnPlatformLogin(platform, id);
    return true;
}

// Each call makes a new identity. It outlives this run only once SaveLoginData has stored it.
void LoginUI::OnGuestLogin() {
    const std::string guid = NewGuid();
    // The identifier is the guest's whole credential: only its start goes to the log.
    engine::Log::Info("NewGuid:" + guid.substr(0, 8) + "...");
    OnPlatformLogin(LoginPlatforms::Guest, guid);
}

void LoginUI::OnPlatformLogin(LoginPlatforms platform, const std::string& guid) {
    // Set before sending, so that the fields already name this account when the reply arrives.
    currentRequestPlatform = platform;
    currentRequestGuid = guid;
    SendAskLoginMessage(platform, guid);
}

bool LoginUI::SendAskLoginMessage(LoginPlatforms platform, const std::string& guid) {
    NetManager* net = NetManager::Instance;
    if (!net) return false;
    const Protocol::AskLogin request{static_cast<uint8_t>(platform), guid};
    // The login request goes out without the login key, since its reply is what brings one.
    engine::NetOutgoingMessage msg = net->CreateMessage(Protocol::AskLogin::Type, false);
    request.Write(msg);
    return net->SendNetMessageToServer(msg, NetMessage::ReplyLogin, true, true);
}

// Stores the identity of the current request, not one passed in, so call it only while the fields
// name the account to keep.
void LoginUI::SaveLoginData() {
    StoredSettings::SetInt(PlatformKey, static_cast<int>(currentRequestPlatform));
    StoredSettings::SetString(UIIDKey, currentRequestGuid);
}

void LoginUI::ClearLoginData() {
    StoredSettings::DeleteKey(PlatformKey);
    StoredSettings::DeleteKey(UIIDKey);
}

// Returns false, with both outputs untouched, when a setting is missing or the platform number is
// out of range. Callers depend on that to keep or reset their own values.
bool LoginUI::ReadStoredAccount(LoginPlatforms& platform, std::string& id) {
    if (!HaveBindAnyPlatform()) return false;
    // A missing or non-integer setting gives -1, which the range check below rejects.
    const int stored = StoredSettings::GetInt(PlatformKey, -1);
    if (stored < static_cast<int>(LoginPlatforms::Guest) || stored > static_cast<int>(LoginPlatforms::SinaWeibo))
        return false;
    platform = static_cast<LoginPlatforms>(stored);
    id = StoredSettings::GetString(UIIDKey);
    return true;
}

// Guest is the answer both for a stored guest account and for no usable account;
// HaveBindAnyPlatform tells whether the settings are there.
LoginPlatforms LoginUI::GetCurrentLoginPlatform() {
    LoginPlatforms platform{};
    std::string id;
    return ReadStoredAccount(platform, id) ? platform : LoginPlatforms::Guest;
}

bool LoginUI::HaveBindAnyPlatform() { return StoredSettings::HasKey(PlatformKey) && StoredSettings::HasKey(UIIDKey); }

// Platform and identifier must both match, as the same identifier on another platform is a
// different account.
bool LoginUI::HaveBindPlatform(LoginPlatforms loginPlatform, const std::string& userID) {
    LoginPlatforms platform{};
    std::string id;
    return ReadStoredAccount(platform, id) && platform == loginPlatform && id == userID;
}

void LoginUI::OnBindOtherPlatform(LoginPlatforms platform, const std::string& guid) {
    // Binding attaches a platform to the account already logged in, so without a valid login key
    // there is nothing to bind to.
    if (!NetManager::Instance || !NetManager::Instance->loginKey.IsValid) return;
    const LoginPlatforms previousPlatform = currentRequestPlatform;
    std::string previousGuid = currentRequestGuid;
    currentRequestPlatform = platform;
    currentRequestGuid = guid;
    // A request dropped behind another one must not leave its identity behind as the current one.
    if (!NetHelper::RequestBindPlatform(platform, guid)) {
        currentRequestPlatform = previousPlatform;
        currentRequestGuid = std::move(previousGuid);
    }
}

void LoginUI::AskSwitchToBoundAccount() {
    // Copied first, because ReadStoredAccount below writes straight into these two fields.
    const LoginPlatforms platform = currentRequestPlatform;
    const std::string guid = currentRequestGuid;
    // The binding was refused: the request under way is the stored account again.
    if (!ReadStoredAccount(currentRequestPlatform, currentRequestGuid)) {
        // A failed read leaves the refused identity in the fields, so it is cleared by hand.
        currentRequestPlatform = LoginPlatforms::Guest;
        currentRequestGuid.clear();
    }
    CommonDialogUI* dialog = UIManager::GetUIRoot() ? CommonDialogUI::GetInstance() : nullptr;
    if (!dialog) {
        engine::Log::Warning(
            "The platform account belongs to another game account; no dialog to ask, staying on this one");
        return;
    }
    const LocalizeManager& loc = LocalizeManager::Instance();
    // The first action carries its own copies of the refused identity; by the time the player
    // answers, the fields name the stored account.
    dialog->Show2Button(
        loc.Translate("switchAccountAsk"), loc.Translate("switchAccount"), loc.Translate("keepAccount"),
        [platform, guid] { SwitchToBoundAccount(platform, guid); },
        [] { engine::Log::Info("Kept the current account; the platform account keeps its own"); });
}

void LoginUI::SwitchToBoundAccount(LoginPlatforms platform, const std::string& guid) {
    LoginPlatforms stored{};
    std::string storedId;
    // The old account is set aside before SaveLoginData overwrites it; RestorePreviousAccount
    // reads it from there.
    if (ReadStoredAccount(stored, storedId)) {
        StoredSettings::SetInt(PreviousPlatformKey, static_cast<int>(stored));
        StoredSettings::SetString(PreviousUIIDKey, storedId);
    }
    engine::Log::Info("have Binded before restart game use it");
    // The stored key belongs to the account being left and must not be read at the next start.
    if (NetManager::Instance) NetManager::Instance->loginKey.ClearKeyOnDisk();
    currentRequestPlatform = platform;
    currentRequestGuid = guid;
    SaveLoginData();
    Utility::RestartApp();
}

bool LoginUI::HavePreviousAccount() {
    return StoredSettings::HasKey(PreviousPlatformKey) && StoredSettings::HasKey(PreviousUIIDKey);
}

// Swaps the stored and the kept account: with A stored and B kept, B is stored and A kept
// afterwards, so a second call leads back to A.
void LoginUI::RestorePreviousAccount() {
    if (!HavePreviousAccount()) return;
    const int previous = StoredSettings::GetInt(PreviousPlatformKey, -1);
    if (previous < static_cast<int>(LoginPlatforms::Guest) || previous > static_cast<int>(LoginPlatforms::SinaWeibo)) {
        engine::Log::Error("The kept account names no known platform; not restoring it");
        return;
    }
    // Read before the block below overwrites or deletes this setting.
    const std::string previousId = StoredSettings::GetString(PreviousUIIDKey);
    LoginPlatforms stored{};
    std::string storedId;
    if (ReadStoredAccount(stored, storedId)) {
        StoredSettings::SetInt(PreviousPlatformKey, static_cast<int>(stored));
        StoredSettings::SetString(PreviousUIIDKey, storedId);
    } else {
        // With no usable current account there is nothing to swap in, so the kept entry is
        // removed.
        StoredSettings::DeleteKey(PreviousPlatformKey);
        StoredSettings::DeleteKey(PreviousUIIDKey);
    }
    engine::Log::Info("Restoring the kept account");
    if (NetManager::Instance) NetManager::Instance->loginKey.ClearKeyOnDisk();
    currentRequestPlatform = static_cast<LoginPlatforms>(previous);
    currentRequestGuid = previousId;
    SaveLoginData();
    Utility::RestartApp();
}

std::string LoginUI::NewGuid() {
    // Static, so that one random source is created and then reused by later calls.
    static std::random_device source;
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char b[16];
    for (unsigned char& v : b) v = static_cast<unsigned char>(byte(source));
    // Replaces the upper four bits by 4 and keeps the random lower four: 0xAB becomes 0x4B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4: random
    // Sets the top two bits to 10, so 0xFF becomes 0xBF and the fourth group starts with 8, 9, a
    // or b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // the standard variant
    // Room for 32 hex digits, 4 hyphens and the closing zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

} // namespace DevAroridi

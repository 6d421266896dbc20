#pragma once
#include "game/data/LoginPlatforms.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <functional>
#include <string>

namespace DevAroridi {

// The login screen, the top-level screen LoginUI, the first screen after start-up. When first
// active it runs the online client's start sequence: the network client is made, the garage
// scene loaded, and the player logged in with the stored account or as a new guest. It keeps
// the account identity in stored settings and links it to a social-platform account.
//
// Attached by the UI manager to the root's child "LoginUI"; its child "LoginButton" logs in.
class LoginUI : public engine::Component {
public:
    static engine::SingleInstance<LoginUI> Instance;

    static constexpr const char* PlatformKey = "PlatformName"; // integer: the LoginPlatforms value
    static constexpr const char* UIIDKey = "UIIDKey";          // the account id
    static constexpr int TryCount = 5;
    static constexpr float TryInterval = 0.6f; // seconds between tries to make the client

    // The login or binding request under way.
    static LoginPlatforms currentRequestPlatform;
    static std::string currentRequestGuid;

    // The garage scene the start sequence loads and waits for before logging in; set at
    // start-up by the garage layer. Loading does nothing once a load has been started; without
    // them the sequence waits for a scene that never comes.
    static std::function<void()> LoadGarageScene;
    static std::function<bool()> GarageSceneLoaded;

    // The "LoginButton" handler. It tries the stored account first, so that a player sent back
    // here by a refused login key keeps the account; only without one is a new guest made.
    void OnClickLogin();
    // The stored account, else a new guest.
    void CheckLoginKey();
    // Logs in with the stored account when both settings are there (and the platform is one
    // the game knows); false otherwise.
    bool TryAutoLogin();
    // A new guest: a fresh identifier, never written out in full.
    void OnGuestLogin();
    void OnPlatformLogin(LoginPlatforms platform, const std::string& guid);

    // Request 101: platform byte and account id, without a login key.
    static bool SendAskLoginMessage(LoginPlatforms platform, const std::string& guid);
    static void SaveLoginData();
    static void ClearLoginData();
    static LoginPlatforms GetCurrentLoginPlatform();
    static bool HaveBindAnyPlatform();
    static bool HaveBindPlatform(LoginPlatforms loginPlatform, const std::string& userID);
    // Request 119, only with a valid login key.
    static void OnBindOtherPlatform(LoginPlatforms platform, const std::string& guid);

    // A random identifier in the 36-character form: 32 lower-case hexadecimal digits in groups
    // 8-4-4-4-12.
    static std::string NewGuid();

    void Awake() override { Instance = this; }
    // Runs the start sequence once, the first time the screen is active.
    void Start() override;

private:
    engine::Routine StartSequence();
    // The stored platform when both settings exist and it names a platform.
    static bool ReadStoredAccount(LoginPlatforms& platform, std::string& id);
};

} // namespace DevAroridi

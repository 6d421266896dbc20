// The login screen's start sequence on the game's UI: making the client, waiting for the garage
// scene, logging in with the stored account or as a new guest, and binding a platform account.
#include "game/boot/GameTypes.h"
#include "tests/game/net/NetTest.h"

#include "game/frame/LocalizeManager.h"
#include "game/garage/GarageManager.h"
#include "game/net/LoginUI.h"
#include "game/protocol/NetMessage.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <regex>

using namespace DevAroridi;

namespace {

class LoginTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        RegisterGameTypes(); // the garage scene the login waits for lives above the online client
        LocalizeManager::Instance().currentLanuage = LanguageType::English;
    }

    // The UI root, and the main object with the managers the login uses, as start-up makes them.
    void StartGame() {
        engine::Instantiate(engine::Resources::LoadTemplate("UI/UIRoot"));
        mainObject = engine::GameObject::Create("Main");
        engine::DontDestroyOnLoad(mainObject);
        net = mainObject->AddDisabledComponent<NetManager>();
        mainObject->AddDisabledComponent<GarageManager>();
        mainObject->AddComponent<UIManager>();
    }
    // The login request the server received: platform and account id.
    std::pair<uint8_t, std::string> LoginRequest() {
        auto bytes = ServerReceives();
        EXPECT_TRUE(bytes);
        if (!bytes) return {};
        WireReader r(*bytes);
        r.U16(NetMessage::AskLogin);
        const uint8_t platform = r.Buffer().ReadByte();
        std::string id = r.Buffer().ReadString();
        r.End();
        return {platform, id};
    }
    static bool DialogShown() {
        return CommonDialogUI::Instance && CommonDialogUI::Instance->gameObject().activeSelf();
    }

    engine::GameObject* mainObject = nullptr;
    NetManager* net = nullptr;
};

TEST_F(LoginTest, FiveFailedTriesSixTenthsApartEndInTheRestartDialog) {
    PointClientAt("", 5055); // no address: Init fails
    engine::LogCapture log;
    StartGame();
    auto tries = [&] {
        int n = 0;
        for (const auto& e : log.Entries()) n += e.message == "The game server's address does not resolve";
        return n;
    };
    Frames(1, 0.05);
    EXPECT_EQ(tries(), 1);
    while (engine::Time::time() < 2.9) Frames(1, 0.05);
    EXPECT_EQ(tries(), 5);
    EXPECT_FALSE(DialogShown());
    while (engine::Time::time() < 3.4) Frames(1, 0.05); // 3.0 s, give or take a frame per wait
    EXPECT_EQ(tries(), 5);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(CommonDialogUI::Instance->titleText->text(), "Can't reach the server");
    EXPECT_EQ(CommonDialogUI::Instance->middleText->text(), "Retry");
    EXPECT_FALSE(net->enabled());

    engine::Ref<engine::GameObject> main = mainObject;
    CommonDialogUI::Instance->OnMiddle();
    EXPECT_FALSE(main) << "the button restarts the game";
}

TEST_F(LoginTest, AFirstRunWaitsForTheGarageThenLogsInAsANewGuest) {
    StartServer();
    StartGame();
    auto [platform, id] = LoginRequest();
    EXPECT_EQ(platform, 0);
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_TRUE(net->enabled());
    ASSERT_NE(GarageManager::Instance, nullptr);
    ASSERT_NE(GarageManager::Instance->GetGarageSceneRoot(), nullptr);
    EXPECT_EQ(GarageManager::Instance->GetGarageSceneRoot()->name(), "GarageRoot");
    EXPECT_FALSE(LoginUI::HaveBindAnyPlatform()) << "stored only once the server accepts it";
    EXPECT_EQ(net->expectReceiveMsgType, NetMessage::ReplyLogin);
}

TEST_F(LoginTest, TheStoredAccountIsUsedOnlyWhenBothSettingsAreThere) {
    engine::StoredSettings::SetInt(LoginUI::PlatformKey, static_cast<int>(LoginPlatforms::GooglePlay));
    engine::StoredSettings::SetString(LoginUI::UIIDKey, "g-player");
    StartServer();
    StartGame();
    EXPECT_EQ(LoginRequest(), (std::pair<uint8_t, std::string>{1, "g-player"}));

    // Only one of the two: a new guest.
    net->ForceStopWaitResponse();
    engine::StoredSettings::DeleteKey(LoginUI::PlatformKey);
    LoginUI::Instance->OnClickLogin();
    auto [platform, id] = LoginRequest();
    EXPECT_EQ(platform, 0);
    EXPECT_EQ(id.size(), 36u);
    EXPECT_NE(id, "g-player");
}

TEST_F(LoginTest, TheLoginButtonKeepsTheStoredAccount) {
    StartServer();
    StartGame();
    auto first = LoginRequest();
    net->ForceStopWaitResponse();
    LoginUI::SaveLoginData(); // as an accepted login does
    engine::GameObject* button = UIManager::FindUIByName("LoginButton", &LoginUI::Instance->gameObject());
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(LoginRequest(), first) << "a second login by hand is the same player, not a new guest";
}

TEST_F(LoginTest, BindingNeedsAValidKeyAndASignInOfAnotherAccount) {
    StartServer();
    StartGame();
    LoginRequest();
    net->ForceStopWaitResponse();

    LoginUI::OnBindOtherPlatform(LoginPlatforms::GooglePlay, "g-user");
    EXPECT_FALSE(net->isWaitingServerResponse) << "no valid login key: nothing is sent";

    net->loginKey.PlayerID = 3;
    net->loginKey.Key = 4;
    net->loginKey.IsValid = true;
    LoginUI::currentRequestPlatform = LoginPlatforms::Guest;
    LoginUI::currentRequestGuid = "guest";
    LoginUI::SaveLoginData();
    EXPECT_FALSE(LoginUI::HaveBindPlatform(LoginPlatforms::GooglePlay, "g-user"));
    LoginUI::OnBindOtherPlatform(LoginPlatforms::GooglePlay, "g-user");
    auto bytes = ServerReceives();
    ASSERT_TRUE(bytes);
    WireReader(*bytes).Header(NetMessage::RequestBindPlatform, 3, 4).U8(1).Str("g-user").End();
    EXPECT_EQ(LoginUI::currentRequestGuid, "g-user");

    // Dropped behind the bind request under way: the current request stays the first one.
    LoginUI::OnBindOtherPlatform(LoginPlatforms::WeChat, "w-user");
    EXPECT_EQ(LoginUI::currentRequestGuid, "g-user");
    EXPECT_EQ(LoginUI::GetCurrentLoginPlatform(), LoginPlatforms::Guest);
}

} // namespace

// The whole client against the stand-in server: the server runs in this process on its own thread
// with a database in a temporary folder; the client starts from the loader scene, headless, on the
// virtual clock.
#include "server/GameRules.h"
#include "server/MessageDispatcher.h"
#include "server/ServerHost.h"
#include "server/ServerStore.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/data/GameServerConfig.h"
#include "game/boot/GameTypes.h"
#include "game/menus/StartGameUI.h"
#include "game/net/LoginKey.h"
#include "game/net/LoginUI.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetManager.h"
#include "game/services/SocialManager.h"
#include "game/ui/DialogUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetServer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace DevAroridi;
namespace srv = streetrace::server;

namespace {

class EndToEnd : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterAudioLoaders();
        engine::RegisterAudioTypes();
        engine::RegisterUITypes();
        RegisterGameTypes();
        engine::InputSystem::Install();
        engine::UISystem::Install();
        engine::Screen::SetSize(1280, 720);

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() / ("e2e-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::StoredSettings::Open(folder / "settings.json");
        GameDataManager::Instance().Reset();
        MessageHandlerManager::Instance().Clear();

        // The client is pointed at the server before the server's rules take their records from
        // the shared configuration store; after that the store only serves records already read,
        // so the two threads never change it.
        ConfigFileManager& configs = ConfigFileManager::Instance();
        configs.Clear();
        port = FreePort();
        configs.SetConfig("Configs/GameServerConfig", GameServerConfig{"127.0.0.1", port});
        configs.GetGameServerConfig();
        configs.GetRewardTypeMaps();
        configs.GetAllSoundConfigs();
        configs.GetCommonWheelFrictionConfigs();
        configs.GetCustomWheelsList();
        configs.GetNameList();
        rules = std::make_unique<srv::GameRules>();
        StartServer();
    }
    void TearDown() override {
        EngineTest::TearDown(); // the client goes first
        StopServer();
        MessageHandlerManager::Instance().Clear();
        GameDataManager::Instance().Reset();
        rules.reset();
        ConfigFileManager::Instance().Clear();
        engine::StoredSettings::Close();
        std::filesystem::remove_all(folder);
    }

    static int FreePort() {
        engine::NetPeerConfiguration config("probe");
        config.localAddress = "127.0.0.1";
        engine::NetServer probe(config);
        probe.Start();
        const int found = probe.Port();
        probe.Shutdown();
        return found;
    }

    void StartServer() {
        store = std::make_unique<srv::ServerStore>(folder / "server.db");
        dispatcher = std::make_unique<srv::MessageDispatcher>(*store, *rules);
        srv::ServerHost::Options options;
        options.address = "127.0.0.1";
        options.port = static_cast<uint16_t>(port);
        host = std::make_unique<srv::ServerHost>(*dispatcher, options);
        host->Start();
        stop = false;
        thread = std::thread([this] { host->Run(stop); });
    }
    // The server stops answering; its socket still takes what arrives.
    void PauseServer() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    void StopServer() {
        PauseServer();
        if (host) host->Shutdown();
        host.reset();
        dispatcher.reset();
        store.reset();
    }

    // A start of the game program: the loader scene, with the settings as the last run left them.
    static void StartGame() { ASSERT_NE(engine::SceneManager::LoadSceneNow(0), nullptr); }
    void QuitGame() {
        engine::Engine::Reset();
        MessageHandlerManager::Instance().Clear();
        GameDataManager::Instance().Reset();
        engine::StoredSettings::Close();
        engine::StoredSettings::Open(folder / "settings.json");
    }

    // Frames a little real time apart, so that both socket threads and the server get to run.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static bool FrontEndOpen() {
        return UIManager::Instance && UIManager::Instance->AllUIs.size() == 5 &&
               UIManager::Instance->AllUIs[0]->activeSelf() && GameDataManager::Instance().MyPlayer &&
               NetManager::Instance && !NetManager::Instance->isWaitingServerResponse;
    }
    static bool RetryDialogShown() {
        return DialogUI::Instance && DialogUI::Instance->NetRetryDialog && DialogUI::Instance->NetRetryDialog->activeSelf();
    }
    static std::string LastMessageLine() {
        auto* lines = MessageTextManager::Instance.Get();
        if (!lines || lines->allShowedMsg.empty() || !lines->allShowedMsg.back().first) return {};
        return lines->allShowedMsg.back().first->GetComponent<engine::Text>()->text();
    }

    std::filesystem::path folder;
    int port = 0;
    std::unique_ptr<srv::GameRules> rules;
    std::unique_ptr<srv::ServerStore> store;
    std::unique_ptr<srv::MessageDispatcher> dispatcher;
    std::unique_ptr<srv::ServerHost> host;
    std::atomic<bool> stop{false};
    std::thread thread;
};

TEST_F(EndToEnd, ANewGuestLogsInAndTheNextRunIsTheSamePlayer) {
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    // A new account owns no car: the front end opens on the garage.
    ASSERT_NE(StartGameUI::Instance, nullptr);
    EXPECT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::GarageUI);
    EXPECT_TRUE(GameDataManager::Instance().MyPlayer->OwnCars.empty());
    EXPECT_TRUE(GameDataManager::Instance().PlayerBackground.has_value());
    EXPECT_EQ(SocialManager::Instance->signInCalls, 1);
    const LoginKey first = NetManager::Instance->loginKey;
    EXPECT_TRUE(first.IsValid);
    EXPECT_NE(first.PlayerID, 0u);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginKey::PlayerIDKey), std::to_string(first.PlayerID));
    EXPECT_EQ(engine::StoredSettings::GetInt(LoginUI::PlatformKey, -1), static_cast<int>(LoginPlatforms::Guest));
    const std::string account = engine::StoredSettings::GetString(LoginUI::UIIDKey);
    EXPECT_EQ(account.size(), 36u);

    QuitGame();
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, first.PlayerID) << "the stored account logs in again";
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), account);
}

TEST_F(EndToEnd, AServerThatStopsMidRequestTimesOutAndRetrySucceedsOnceItIsBack) {
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    NetManager& net = *NetManager::Instance;
    const uint32_t gold = GameDataManager::Instance().MyPlayer->Gold;

    PauseServer();
    GameDataManager::Instance().MyPlayer->Gold = gold + 12345; // a stale local value the reply replaces
    GameDataManager::Instance().RequestPlayerDataFromServer();
    ASSERT_TRUE(net.isWaitingServerResponse);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the request reaches the server's socket
    StopServer();
    for (int i = 0; i < 2000 && net.GetClient()->HasServerConnection(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(net.GetClient()->HasServerConnection());

    Frames(119, 0.25); // 29.75 s of game time
    EXPECT_FALSE(RetryDialogShown());
    Frames(1, 0.25);
    ASSERT_TRUE(RetryDialogShown());
    EXPECT_EQ(LastMessageLine(), "连接超时");
    EXPECT_FALSE(net.isWaitingServerResponse);

    StartServer();
    DialogUI::Instance->OnNetRetry();
    EXPECT_FALSE(RetryDialogShown());
    ASSERT_TRUE(StepUntil([&] { return !net.isWaitingServerResponse; }));
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->Gold, gold) << "the server's data arrived";
    EXPECT_TRUE(FrontEndOpen());
}

} // namespace

// The whole client against the stand-in server: the server runs in this process on its own thread
// with a database in a temporary folder; the client starts from the loader scene, headless, on the
// virtual clock.
#pragma once
#include "server/GameRules.h"
#include "server/MessageDispatcher.h"
#include "server/ServerHost.h"
#include "server/ServerStore.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "game/boot/GameTypes.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameServerConfig.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/menus/PlayGuideUI.h"
#include "game/menus/StartGameUI.h"
#include "game/net/LoginKey.h"
#include "game/net/LoginUI.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetHelper.h"
#include "game/net/NetManager.h"
#include "game/race/GameManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/LevelManager.h"
#include "game/services/SocialManager.h"
#include "game/track/MyCarAI.h"
#include "game/track/RaceState.h"
#include "game/ui/CommonDialogUI.h"
#include "game/ui/DialogUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/BaseCar.h"
#include "game/vehicle/CarUtility.h"
#include "tests/support/EngineFixture.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetServer.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/render/Render.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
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
#include <optional>
#include <thread>

#include <unistd.h>

namespace streetrace_e2e {
using namespace DevAroridi;
namespace srv = streetrace::server;

class EndToEnd : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterAudioLoaders();
        engine::RegisterAudioTypes();
        engine::RegisterUITypes();
        // The race needs the track's colliders and models.
        engine::RegisterPhysicsTypes();
        engine::RegisterPhysicsLoaders();
        engine::RegisterRenderTypes();
        engine::RegisterRenderLoaders();
        engine::PhysicsWorld::Get();
        RegisterGameTypes();
        engine::InputSystem::Install();
        engine::UISystem::Install();
        engine::Screen::SetSize(1280, 720);

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() / ("e2e-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::StoredSettings::Open(folder / "settings.json");
        InstallSocialPlatform();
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
        engine::SocialPlatform::Install(nullptr);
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
        ResumeServer();
    }
    // The server stops answering; its socket still takes what arrives.
    void PauseServer() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    void ResumeServer() {
        stop = false;
        thread = std::thread([this] { host->Run(stop); });
    }
    // The server gives the logged-in player `car` as their only car and a full tank, and makes
    // a rival owning `rivalCar` with a run of `rivalTime` s on each of `tracks`; the client then
    // reads the player back.
    void GiveCarAndRival(const PlayerCarData& car, const PlayerCarData& rivalCar, const std::vector<int>& tracks,
                         float rivalTime, uint32_t& rival) {
        const uint32_t me = NetManager::Instance->loginKey.PlayerID;
        PauseServer();
        PlayerData data = *store->LoadPlayerData(me);
        data.OwnCars = {car};
        data.LastSelectedCar = 0;
        data.Fuel = 100;
        store->SavePlayerData(me, data);
        rival = store->CreateAccount(true, 0);
        PlayerData rivalData;
        rivalData.OwnCars = {rivalCar};
        store->SavePlayerData(rival, rivalData);
        for (int track : tracks)
            store->SaveGhostRecord(track, srv::ServerStore::GhostRecord{rival, 0, rivalTime, rivalCar.playerCarBaseData},
                                   0);
        ResumeServer();
        GameDataManager::Instance().RequestPlayerDataFromServer();
        ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
        ASSERT_EQ(GameDataManager::Instance().MyPlayer->OwnCars.size(), 1u);
    }
    // What the server has stored for the player, read while it stands still.
    PlayerData Stored(uint32_t player) {
        PauseServer();
        PlayerData data = *store->LoadPlayerData(player);
        ResumeServer();
        return data;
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
        InstallSocialPlatform();
    }
    // The desktop's games service of this run, keeping its file in the data folder.
    void InstallSocialPlatform() {
        engine::SocialPlatform::Install(std::make_shared<engine::LocalSocialPlatform>(folder / "social-platform.json"));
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
        return DialogUI::Instance && DialogUI::Instance->NetRetryDialog &&
               DialogUI::Instance->NetRetryDialog->activeSelf();
    }
    static engine::GameObject* Find(const std::string& name, const engine::GameObject* parent = nullptr) {
        return UIManager::FindUIByName(name, parent ? parent : UIManager::GetUIRoot());
    }
    static std::string TextOf(const std::string& name, const engine::GameObject* parent = nullptr) {
        engine::GameObject* go = Find(name, parent);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<no text " + name + ">";
    }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Within(const engine::GameObject* go, const engine::GameObject* root) {
        for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
            if (&t->gameObject() == root) return true;
        return false;
    }

    // The centre of what the player sees of the object, checked to be on top there.
    static std::optional<engine::Vector2> VisibleCentre(engine::GameObject* go) {
        if (!go) {
            ADD_FAILURE() << "no such object";
            return std::nullopt;
        }
        auto* rect = dynamic_cast<engine::RectTransform*>(&go->transform());
        if (!go->activeInHierarchy() || !rect) {
            ADD_FAILURE() << go->name() << " is not on screen";
            return std::nullopt;
        }
        engine::Canvas::ForceUpdateCanvases();
        const auto c = rect->GetWorldCorners();
        const engine::Vector2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        engine::GameObject* top = engine::GraphicRaycaster::PickTop(at);
        if (!Within(top, go)) {
            ADD_FAILURE() << go->name() << " is covered by " << (top ? top->name() : "nothing");
            return std::nullopt;
        }
        return at;
    }
    // A finger down and up there, through the input layer; the event system reads it in its
    // frame as it reads a real touch.
    static constexpr int Finger = 4;
    static void Tap(engine::GameObject* go) {
        const auto at = VisibleCentre(go);
        if (!at) return;
        engine::Input::InjectTouch(Finger, *at, true);
        Frames(1);
        engine::Input::InjectTouch(Finger, *at, false);
        Frames(1);
    }
    // The desktop player's way: the mouse moved there, its button pressed and released.
    static void Click(engine::GameObject* go) {
        const auto at = VisibleCentre(go);
        if (!at) return;
        engine::Input::InjectMousePosition(*at);
        Frames(1);
        engine::Input::InjectMouseButton(0, true);
        Frames(1);
        engine::Input::InjectMouseButton(0, false);
        Frames(1);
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

} // namespace streetrace_e2e

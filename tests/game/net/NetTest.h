#pragma once
// What the online client's tests share: the game's resource folder, settings in memory, the
// handler table empty, a loopback server that stands in for the game server, and helpers that
// step frames while real network traffic arrives.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetBuffer.h"
#include "engine/net/NetIncomingMessage.h"
#include "engine/net/NetServer.h"
#include "engine/resources/Resources.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITypes.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/GameServerConfig.h"
#include "game/frame/FrameRegistration.h"
#include "game/frame/GameDataManager.h"
#include "game/net/MessageHandlerManager.h"
#include "game/net/NetManager.h"
#include "game/net/NetRegistration.h"
#include "game/protocol/CommonDefine.h"
#include "game/ui/DialogUI.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/MessageTextManager.h"
#include "game/ui/UIRegistration.h"
#include "game/vehicle/WorldRegistration.h"
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class NetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        engine::RegisterUITypes();
        // The layers up to the online client; whole-game tests register the rest.
        DevAroridi::RegisterFrame();
        DevAroridi::RegisterWorld();
        DevAroridi::RegisterUI();
        DevAroridi::RegisterNet();
        engine::InputSystem::Install();
        engine::UISystem::Install();
        engine::Screen::SetSize(1280, 720);
        engine::StoredSettings::Close();
        DevAroridi::GameDataManager::Instance().Reset();
        DevAroridi::MessageHandlerManager::Instance().Clear();
        PointClientAt("127.0.0.1", 1);
    }
    void TearDown() override {
        EngineTest::TearDown(); // destroys the client before the server goes
        server.reset();
        DevAroridi::MessageHandlerManager::Instance().Clear();
        DevAroridi::GameDataManager::Instance().Reset();
        DevAroridi::ConfigFileManager::Instance().Clear();
        engine::StoredSettings::Close();
    }

    static void PointClientAt(const std::string& host, int port) {
        DevAroridi::ConfigFileManager::Instance().SetConfig("Configs/GameServerConfig",
                                                            DevAroridi::GameServerConfig{host, port});
    }

    // A server on a free loopback port that admits the game's hail; the client is pointed at it.
    engine::NetServer& StartServer() {
        engine::NetPeerConfiguration config(DevAroridi::CommonDefine::AppIdentifier);
        config.localAddress = "127.0.0.1";
        server = std::make_unique<engine::NetServer>(config);
        server->SetApprover([](engine::NetIncomingMessage& hail) {
            return hail.ReadString() == DevAroridi::CommonDefine::HailText
                       ? engine::NetServer::Approval::Accept()
                       : engine::NetServer::Approval::Refuse("hail");
        });
        server->Start();
        PointClientAt("127.0.0.1", server->Port());
        return *server;
    }

    // The network manager on a persistent main object, made and enabled as the login does.
    DevAroridi::NetManager& MakeNetManager() {
        engine::GameObject* main = engine::GameObject::Create("Main");
        engine::DontDestroyOnLoad(main);
        auto* net = main->AddDisabledComponent<DevAroridi::NetManager>();
        EXPECT_TRUE(net->Init());
        net->set_enabled(true);
        return *net;
    }

    // The retry dialog, the message lines and the spinner from the game's UI templates, without
    // the rest of the UI.
    void MakeNetUI() {
        engine::GameObject* root = engine::GameObject::CreateUI("UIRoot");
        engine::DontDestroyOnLoad(root);
        auto part = [&](const char* path) {
            return engine::Instantiate(engine::Resources::LoadTemplate(path), &root->transform());
        };
        part("UI/DialogUI")->AddComponent<DevAroridi::DialogUI>();
        engine::GameObject* lines = part("UI/MessageTextManager");
        lines->AddComponent<DevAroridi::MessageTextManager>();
        lines->SetActive(false);
        engine::GameObject* spinner = part("UI/LoadingAnimation");
        spinner->AddComponent<DevAroridi::LoadingAnimationUI>();
        spinner->SetActive(true);
        spinner->SetActive(false);
    }

    static bool RetryDialogShown() {
        auto* dialogs = DevAroridi::DialogUI::Instance.Get();
        return dialogs && dialogs->NetRetryDialog && dialogs->NetRetryDialog->activeSelf();
    }
    static std::string LastMessageLine() {
        auto* lines = DevAroridi::MessageTextManager::Instance.Get();
        if (!lines || lines->allShowedMsg.empty() || !lines->allShowedMsg.back().first) return {};
        auto* text = lines->allShowedMsg.back().first->GetComponent<engine::Text>();
        return text ? text->text() : std::string();
    }
    static bool SpinnerShown() {
        return DevAroridi::LoadingAnimationUI::Instance &&
               DevAroridi::LoadingAnimationUI::Instance->isShowingLoadingAnim;
    }

    // Steps frames (a little real time apart, so the socket threads get to run) until `done`,
    // for at most `maxFrames`; false when it never happened.
    static bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000, double dt = 1.0 / 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1, dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The next data message the server receives, read while frames go on.
    std::optional<std::vector<uint8_t>> ServerReceives() {
        std::optional<std::vector<uint8_t>> bytes;
        StepUntil([&] {
            while (auto msg = server->ReadMessage()) {
                if (msg->MessageType() == engine::NetIncomingMessageType::Data) {
                    const auto data = msg->Data();
                    bytes.emplace(data.begin(), data.end());
                    lastSender = msg->SenderConnection();
                    return true;
                }
            }
            return false;
        });
        return bytes;
    }
    void ServerReplies(const engine::NetOutgoingMessage& reply) {
        ASSERT_EQ(server->SendMessage(reply, lastSender, engine::NetDeliveryMethod::ReliableUnordered),
                  engine::NetSendResult::Queued);
    }

    std::unique_ptr<engine::NetServer> server;
    engine::NetConnectionId lastSender = 0;
};

// Reads a message field by field and says where it differs from what is expected.
class WireReader {
public:
    explicit WireReader(const std::vector<uint8_t>& bytes) : buffer_(bytes) {}
    explicit WireReader(std::span<const uint8_t> bytes) : buffer_(bytes) {}

    WireReader& U8(uint8_t v) {
        EXPECT_EQ(buffer_.ReadByte(), v) << At();
        return *this;
    }
    WireReader& U16(uint16_t v) {
        EXPECT_EQ(buffer_.ReadUInt16(), v) << At();
        return *this;
    }
    WireReader& U32(uint32_t v) {
        EXPECT_EQ(buffer_.ReadUInt32(), v) << At();
        return *this;
    }
    WireReader& I32(int32_t v) {
        EXPECT_EQ(buffer_.ReadInt32(), v) << At();
        return *this;
    }
    WireReader& F32(float v) {
        EXPECT_EQ(buffer_.ReadFloat(), v) << At();
        return *this;
    }
    WireReader& Bool(bool v) {
        EXPECT_EQ(buffer_.ReadBoolean(), v) << At();
        return *this;
    }
    WireReader& Str(const std::string& v) {
        EXPECT_EQ(buffer_.ReadString(), v) << At();
        return *this;
    }
    // The type and a login key.
    WireReader& Header(uint16_t type, uint32_t player, uint16_t key) { return U16(type).U32(player).U16(key); }
    engine::NetBuffer& Buffer() { return buffer_; }
    // Nothing but the padding of the last byte is left.
    void End() { EXPECT_LT(buffer_.RemainingBits(), 8u) << At(); }

private:
    std::string At() const { return "at bit " + std::to_string(buffer_.Position()); }
    engine::NetBuffer buffer_;
};

// An incoming data message holding `msg`'s bytes, as the client's queue would hand it over.
inline std::unique_ptr<engine::NetIncomingMessage> Incoming(const engine::NetBuffer& msg) {
    return std::make_unique<engine::NetIncomingMessage>(engine::NetIncomingMessageType::Data, msg.Data());
}

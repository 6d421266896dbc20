#pragma once
// What the services' tests share: the network manager connected to a loopback server that
// stands in for the game server, the player's data in the store, and a way to read which
// requests the server got.
#include "tests/game/net/NetTest.h"

#include "engine/net/NetOutgoingMessage.h"
#include "game/data/PlayerData.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/NetManager.h"
#include "game/protocol/NetMessage.h"
#include "game/services/AchievementManager.h"
#include "game/services/ServicesRegistration.h"

#include <optional>
#include <vector>

class ServicesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        DevAroridi::RegisterServices();
        DevAroridi::LocalizeManager::Instance().currentLanuage = DevAroridi::LanguageType::English;
        DevAroridi::AchievementManager::Instance() = DevAroridi::AchievementManager{};
        StartServer();
        net = &MakeNetManager();
        // The first request connects; every later one goes out at once.
        SendMarker();
        ASSERT_EQ(NextRequestType(), Marker);
    }
    void TearDown() override {
        DevAroridi::AchievementManager::Instance() = DevAroridi::AchievementManager{};
        NetTest::TearDown();
    }

    // Not a request the game sends; it only shows where the game's own requests end.
    static constexpr uint16_t Marker = 999;

    void SendMarker() {
        engine::NetOutgoingMessage marker = net->CreateMessage(Marker, false);
        ASSERT_TRUE(net->SendNetMessageToServer(marker, 0, false, false));
    }
    // The type of the next request the server receives; 0 when none comes.
    uint16_t NextRequestType() {
        auto bytes = ServerReceives();
        if (!bytes) return 0;
        lastRequest = *bytes;
        return WireReader(*bytes).Buffer().ReadUInt16();
    }
    // Every request the game sent since the last call, by type, up to the marker that follows.
    // A request that waits for its reply is let go of first, as if the reply had come.
    std::vector<uint16_t> RequestsSent() {
        std::vector<uint16_t> types;
        if (net->isWaitingServerResponse) {
            const std::vector<uint8_t> waiting = net->curSendingMsgData;
            for (uint16_t type = NextRequestType(); type != 0; type = NextRequestType()) {
                types.push_back(type);
                requests.push_back(lastRequest);
                if (lastRequest == waiting) break;
            }
            net->ForceStopWaitResponse();
        }
        SendMarker();
        for (uint16_t type = NextRequestType(); type != Marker && type != 0; type = NextRequestType()) {
            types.push_back(type);
            requests.push_back(lastRequest);
        }
        return types;
    }
    // The achievements the game asked the server to unlock since the last call (request 137).
    std::vector<int> UnlockRequests() {
        requests.clear();
        std::vector<int> unlocked;
        RequestsSent();
        for (const auto& bytes : requests) {
            WireReader r(bytes);
            if (r.Buffer().ReadUInt16() != DevAroridi::NetMessage::RequestUnlockAchievement) continue;
            r.Buffer().ReadUInt32(); // login key
            r.Buffer().ReadUInt16();
            unlocked.push_back(r.Buffer().ReadByte());
        }
        return unlocked;
    }

    static DevAroridi::PlayerData& StorePlayer(std::vector<uint8_t> won = {}) {
        DevAroridi::PlayerData player;
        player.achievements = std::move(won);
        player.OwnCars.emplace_back();
        auto& data = DevAroridi::GameDataManager::Instance();
        data.MyPlayer = player;
        data.PlayerBackground = DevAroridi::ServerPlayerBackground{};
        return *data.MyPlayer;
    }
    static DevAroridi::PlayerCarData& Car() {
        return *DevAroridi::GameDataManager::Instance().GetCurrentPlayerCarData();
    }

    DevAroridi::NetManager* net = nullptr;
    std::vector<uint8_t> lastRequest;
    std::vector<std::vector<uint8_t>> requests;
};

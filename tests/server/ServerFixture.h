#pragma once
// The server's request path without the network: a dispatcher on a fresh database file, the
// game's resource folder, and the game clock stopped at a known instant.
#include "server/BotSeeder.h"
#include "server/GameRules.h"
#include "server/MessageDispatcher.h"
#include "server/ServerStore.h"

#include "game/data/GameClock.h"

#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace streetrace::server {

class ServerFixture : public ::testing::Test {
protected:
    // 2024-03-10 12:00:00 UTC.
    static DevAroridi::GameClock::TimePoint Noon() {
        using namespace std::chrono;
        return sys_days{year{2024} / March / 10} + hours(12);
    }

    void SetUp() override {
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        DevAroridi::GameClock::Set(Noon());
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  ("server-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        rules_ = std::make_unique<GameRules>();
        Open();
    }

    void TearDown() override {
        dispatcher_.reset();
        store_.reset();
        DevAroridi::GameClock::UseSystemClock();
        std::filesystem::remove_all(folder_);
    }

    // (Re)opens the database file, as a server start does.
    void Open() {
        dispatcher_.reset();
        store_.reset();
        store_ = std::make_unique<ServerStore>(folder_ / "server.db");
        dispatcher_ = std::make_unique<MessageDispatcher>(*store_, *rules_);
    }

    void SeedBots() { BotSeeder::Seed(dispatcher_->Context()); }

    std::vector<engine::NetOutgoingMessage> Send(const engine::NetBuffer& bytes) {
        return dispatcher_->Handle(bytes.Data(), "test");
    }

    // Sends a request and reads its one reply as `Reply`; fails the test on any other answer.
    template <class Reply, class Request>
    Reply Call(const LoginKey& key, const Request& request) {
        auto replies = Send(MakeRequest(key, request));
        if (replies.size() != 1) {
            ADD_FAILURE() << "expected one reply of type " << Reply::Type << ", got " << replies.size();
            return {};
        }
        engine::NetBuffer reply(replies[0].Data());
        const std::uint16_t type = reply.ReadUInt16();
        if (type != Reply::Type) {
            ADD_FAILURE() << "expected a reply of type " << Reply::Type << ", got " << type;
            return {};
        }
        return Reply::Read(reply);
    }

    // The type of the one reply, or 0 when there is none.
    template <class Request>
    std::uint16_t ReplyType(const LoginKey& key, const Request& request) {
        auto replies = Send(MakeRequest(key, request));
        if (replies.empty()) return 0;
        return engine::NetBuffer(replies[0].Data()).ReadUInt16();
    }

    static std::string Guid(int n) {
        char text[40];
        std::snprintf(text, sizeof text, "%08x-1111-4222-8333-%012x", n, n);
        return text;
    }

    LoginKey Login(const std::string& guid) {
        const ReplyLogin reply = Call<ReplyLogin>({}, AskLogin{0, guid});
        EXPECT_TRUE(reply.ok);
        return reply.key;
    }

    // A new guest with one car of model `carIndex` (the cheapest by default).
    LoginKey PlayerWithCar(int n = 1, std::uint16_t carIndex = 0) {
        const LoginKey key = Login(Guid(n));
        RequestCreateCar create;
        create.carIndex = carIndex;
        create.carPaint = CarPaint{10, 20, 30, 255, 40};
        EXPECT_TRUE(Call<ResponseCreateCar>(key, create).ok);
        return key;
    }

    PlayerData Data(const LoginKey& key) { return *store_->LoadPlayerData(key.PlayerID); }
    ServerPlayerBackground Counters(const LoginKey& key) { return store_->LoadBackground(key.PlayerID)->counters; }
    void SetData(const LoginKey& key, const PlayerData& data) { store_->SavePlayerData(key.PlayerID, data); }

    std::filesystem::path folder_;
    std::unique_ptr<GameRules> rules_;
    std::unique_ptr<ServerStore> store_;
    std::unique_ptr<MessageDispatcher> dispatcher_;
};

} // namespace streetrace::server

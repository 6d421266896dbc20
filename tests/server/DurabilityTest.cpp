// The server killed outright in the middle of a stream of purchases: after a restart every
// purchase it answered is stored, and the stored player is the one after a whole number of
// purchases, none half applied.
#include "tests/server/ServerFixture.h"

#include "server/ServerHost.h"

#include "game/data/RewardType.h"

#include "engine/net/NetClient.h"

#include <atomic>
#include <csignal>
#include <deque>

#include <sys/wait.h>
#include <unistd.h>

namespace streetrace::server {
namespace {

using DevAroridi::RewardType;

class DurabilityTest : public ServerFixture {
protected:
    // Every track, decal group and wheel for the car: most succeed, a few may be refused.
    std::vector<RequestBuyItem> Purchases() const {
        std::vector<RequestBuyItem> list;
        auto add = [&](RewardType type, int param) { list.push_back({static_cast<std::int32_t>(type), param, 0}); };
        for (int track = 0; rules_->HasTrack(track); ++track) add(RewardType::RacingTrack, track);
        for (std::size_t group = 0; group < rules_->DecalGroups().size(); ++group)
            add(RewardType::DecalGroup, static_cast<int>(group));
        for (const auto& [wheel, config] : rules_->Wheels()) add(RewardType::WheelPart, wheel);
        return list;
    }

    // The server program's loop in a child process on the database file; its port comes back
    // through a pipe.
    pid_t StartServerProcess(std::uint16_t& port) {
        int fds[2];
        if (::pipe(fds) != 0) return -1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child never returns into the test runner.
            ::close(fds[0]);
            try {
                ServerStore store(folder_ / "server.db");
                MessageDispatcher dispatcher(store, *rules_);
                ServerHost::Options options;
                options.address = "127.0.0.1";
                ServerHost host(dispatcher, options);
                host.Start();
                const std::uint16_t bound = host.Port();
                if (::write(fds[1], &bound, sizeof bound) != sizeof bound) ::_exit(1);
                std::atomic<bool> stop{false};
                host.Run(stop);
            } catch (...) {}
            ::_exit(1);
        }
        ::close(fds[1]);
        port = 0;
        if (pid > 0 && ::read(fds[0], &port, sizeof port) != sizeof port) port = 0;
        ::close(fds[0]);
        return pid;
    }
};

TEST_F(DurabilityTest, EveryAnsweredPurchaseSurvivesASigkillAndNoneIsHalfApplied) {
    const LoginKey key = PlayerWithCar();
    PlayerData rich = Data(key);
    rich.Gold = 50'000'000;
    SetData(key, rich);
    const std::vector<RequestBuyItem> purchases = Purchases();
    ASSERT_GE(purchases.size(), 12u);

    // The player after each number of purchases, from the same start on a copy of the file.
    dispatcher_.reset();
    store_.reset();
    std::filesystem::copy_file(folder_ / "server.db", folder_ / "replay.db");
    std::vector<PlayerData> after;
    {
        ServerStore replay(folder_ / "replay.db");
        MessageDispatcher dispatcher(replay, *rules_);
        after.push_back(*replay.LoadPlayerData(key.PlayerID));
        for (const RequestBuyItem& purchase : purchases) {
            ASSERT_EQ(dispatcher.Handle(MakeRequest(key, purchase).Data(), "replay").size(), 1u);
            after.push_back(*replay.LoadPlayerData(key.PlayerID));
        }
    }
    ASSERT_FALSE(after.front() == after.back()); // the purchases change the player

    std::uint16_t port = 0;
    const pid_t server = StartServerProcess(port);
    ASSERT_GT(server, 0);
    // However the test ends, the server process does not outlive it.
    struct Reaper {
        pid_t pid;
        int status = 0;
        void Kill() {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            pid = 0;
        }
        ~Reaper() { Kill(); }
    } reaper{server};
    ASSERT_NE(port, 0);
    std::size_t answered = 0;
    std::size_t sent = 0;
    {
        engine::NetPeerConfiguration config(CommonDefine::AppIdentifier);
        config.connectionTimeout = CommonDefine::ConnectionTimeOut;
        engine::NetClient client(config);
        client.Start();
        engine::NetOutgoingMessage hail;
        hail.Write(CommonDefine::HailText);
        client.Connect("127.0.0.1", port, hail);
        // Four purchases in flight at a time; the server dies right after the middle answer.
        auto send = [&] {
            client.SendMessage(MakeRequest(key, purchases[sent++]), engine::NetDeliveryMethod::ReliableOrdered);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool connected = false;
        while (answered < purchases.size() / 2 && std::chrono::steady_clock::now() < deadline) {
            auto msg = client.WaitMessage(std::chrono::milliseconds(20));
            if (!msg) continue;
            if (msg->MessageType() == engine::NetIncomingMessageType::StatusChanged && !connected &&
                static_cast<engine::NetConnectionStatus>(msg->ReadByte()) == engine::NetConnectionStatus::Connected) {
                connected = true;
                while (sent < 4) send();
            } else if (msg->MessageType() == engine::NetIncomingMessageType::Data) {
                engine::NetBuffer reply(msg->Data());
                EXPECT_EQ(reply.ReadUInt16(), NetMessage::ResponseBuyItem);
                ++answered;
                if (sent < purchases.size()) send();
            }
        }
        reaper.Kill();
        EXPECT_TRUE(WIFSIGNALED(reaper.status));
        client.Shutdown();
    }
    ASSERT_EQ(answered, purchases.size() / 2);

    Open();
    const PlayerData stored = Data(key);
    // A refused purchase leaves the player as it was, so several counts may fit.
    bool whole = false, fits = false;
    for (std::size_t n = 0; n < after.size(); ++n) {
        if (!(stored == after[n])) continue;
        whole = true;
        fits = fits || (n >= answered && n <= sent);
    }
    EXPECT_TRUE(whole) << "the stored player is no state between two purchases";
    EXPECT_TRUE(fits) << "the stored player lost an answered purchase (" << answered << " answered, " << sent
                      << " sent)";
}

} // namespace
} // namespace streetrace::server

// Guessing login keys: what a guesser gets and what an honest client with an old key still gets.
#include "tests/server/ServerFixture.h"

#include "server/LoginKeyGuard.h"

#include "engine/core/Log.h"

#include <chrono>

namespace streetrace::server {
namespace {

using namespace std::chrono_literals;

// The dispatcher with the server's default limits, served as if from numbered connections.
class LoginKeyGuardTest : public ServerFixture {
protected:
    MessageDispatcher::Answer Serve(engine::NetConnectionId connection, const LoginKey& key) {
        return dispatcher_->Serve(MakeRequest(key, RequestPlayerData{true}).Data(), connection, "test");
    }
    LoginKey LoginOn(engine::NetConnectionId connection, const std::string& guid) {
        const MessageDispatcher::Answer answer =
            dispatcher_->Serve(MakeRequest({}, AskLogin{0, guid}).Data(), connection, "test");
        engine::NetBuffer reply(answer.replies.at(0).Data());
        EXPECT_EQ(reply.ReadUInt16(), NetMessage::ReplyLogin);
        const ReplyLogin login = ReplyLogin::Read(reply);
        EXPECT_TRUE(login.ok);
        return login.key;
    }
    static std::uint16_t TypeOf(const MessageDispatcher::Answer& answer) {
        return answer.replies.empty() ? 0 : engine::NetBuffer(answer.replies[0].Data()).ReadUInt16();
    }
    void AdvanceClock(std::chrono::seconds by) {
        now_ += by;
        DevAroridi::GameClock::Set(now_);
    }
    DevAroridi::GameClock::TimePoint now_ = Noon();
    const LoginKeyLimits limits_;
};

TEST_F(LoginKeyGuardTest, AGuesserIsSlowedThenCutOffLongBeforeTheKeySpaceIsCovered) {
    const LoginKey victim = PlayerWithCar();
    engine::LogCapture log;

    // Every key but the right one, in order, the right one last: a new connection whenever the
    // server closes one.
    engine::NetConnectionId connection = 100;
    int answered = 0, held = 0, closed = 0;
    std::chrono::milliseconds longest{0};
    for (int k = 1; k <= 65535; ++k) {
        if (k == victim.Key) continue;
        const MessageDispatcher::Answer answer = Serve(connection, {victim.PlayerID, static_cast<std::uint16_t>(k)});
        ASSERT_EQ(TypeOf(answer), NetMessage::NotifyLoginKeyError);
        ++answered;
        if (answer.hold > 0ms) ++held;
        longest = std::max(longest, answer.hold);
        if (answer.close) {
            ++closed;
            ++connection;
        }
    }
    const MessageDispatcher::Answer right = Serve(connection, victim);
    EXPECT_EQ(TypeOf(right), NetMessage::NotifyLoginKeyError) << "the guesser got in";
    EXPECT_TRUE(right.close);

    // Only the first `closeAfter` keys were ever compared; the rest met the pause, each on a
    // connection of its own, held as long as the limits allow.
    EXPECT_EQ(held, answered - limits_.slowAfter);
    EXPECT_EQ(longest, limits_.longestHold);
    EXPECT_EQ(closed, answered - limits_.closeAfter + 1);
    // One warning for the whole episode, and no key in it.
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    for (const engine::LogEntry& entry : log.Entries()) {
        if (entry.level != engine::LogLevel::Warning) continue;
        EXPECT_EQ(entry.message, "Player " + std::to_string(victim.PlayerID) +
                                     ": 10 wrong login keys; his key checks are paused for 900 s; "
                                     "closing connection 100 after 10 wrong login keys");
    }

    // So a sweep of the key space takes 65535 / closeAfter pauses: months at the defaults.
    AdvanceClock(std::chrono::seconds(limits_.pauseSeconds));
    const MessageDispatcher::Answer later = Serve(connection + 1, victim);
    EXPECT_EQ(TypeOf(later), NetMessage::ResponsePlayerData) << "the pause ends";
}

TEST_F(LoginKeyGuardTest, AClientWithAStaleKeyStillLogsInAndAKnownConnectionGoesOn) {
    const std::string guid = Guid(1);
    const LoginKey stale = Login(guid);
    LoginKey current = Login(guid);
    while (current.Key == stale.Key) current = Login(guid);

    // A client that already showed the right key keeps being served through a guesser's pause.
    EXPECT_EQ(TypeOf(Serve(1, current)), NetMessage::ResponsePlayerData);
    for (int k = 0; k < limits_.closeAfter; ++k)
        Serve(2, {current.PlayerID, static_cast<std::uint16_t>(current.Key ^ (0x100 + k))});
    EXPECT_EQ(TypeOf(Serve(3, current)), NetMessage::NotifyLoginKeyError) << "a fresh connection waits for the pause";
    EXPECT_EQ(TypeOf(Serve(1, current)), NetMessage::ResponsePlayerData);

    // The other device with the old key: refused and cut off; it connects again, logs in (a new
    // key ends the pause) and is in.
    EXPECT_EQ(TypeOf(Serve(4, stale)), NetMessage::NotifyLoginKeyError);
    const LoginKey again = LoginOn(5, guid);
    const MessageDispatcher::Answer in = Serve(5, again);
    EXPECT_EQ(TypeOf(in), NetMessage::ResponsePlayerData);
    EXPECT_EQ(in.hold, 0ms);
    EXPECT_FALSE(in.close);
}

TEST_F(LoginKeyGuardTest, ARightKeyClearsTheCount) {
    const LoginKey key = PlayerWithCar();
    const LoginKey wrong{key.PlayerID, static_cast<std::uint16_t>(key.Key ^ 1)};
    // Always a few short of being slowed, a right key between: never held, never closed.
    for (int round = 0; round < 5; ++round) {
        for (int k = 0; k < limits_.slowAfter; ++k) {
            const MessageDispatcher::Answer answer = Serve(7, wrong);
            EXPECT_EQ(answer.hold, 0ms);
            EXPECT_FALSE(answer.close);
        }
        EXPECT_EQ(TypeOf(Serve(7, key)), NetMessage::ResponsePlayerData);
    }
    // Without the right key the holds grow, twice as long each time, until the connection closes.
    std::chrono::milliseconds last{0};
    for (int k = 1; k <= limits_.closeAfter; ++k) {
        const MessageDispatcher::Answer answer = Serve(7, wrong);
        if (k <= limits_.slowAfter) EXPECT_EQ(answer.hold, 0ms) << k;
        else if (k == limits_.slowAfter + 1) EXPECT_EQ(answer.hold, limits_.firstHold);
        else EXPECT_EQ(answer.hold, std::min(last * 2, limits_.longestHold)) << k;
        EXPECT_EQ(answer.close, k == limits_.closeAfter) << k;
        last = answer.hold;
    }
}

TEST_F(LoginKeyGuardTest, KeysForPlayersThatDoNotExistCountForTheConnectionOnly) {
    const LoginKey key = PlayerWithCar();
    // One connection trying ids: closed at the limit, though no player was guessed at.
    for (int k = 1; k <= limits_.closeAfter; ++k) {
        const MessageDispatcher::Answer answer = Serve(9, {key.PlayerID + 1000 + k, 1});
        EXPECT_EQ(answer.close, k == limits_.closeAfter) << k;
    }
    // The real player is untouched.
    EXPECT_EQ(TypeOf(Serve(10, key)), NetMessage::ResponsePlayerData);
}

} // namespace
} // namespace streetrace::server

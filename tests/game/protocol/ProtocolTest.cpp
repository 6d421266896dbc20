// The wire form of the messages, byte for byte, and the optional parts of the replies.
#include "game/protocol/Protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DevAroridi::Protocol {
namespace {

// Checks the protocol structs without a network: messages are built by MakeRequest or MakeReply
// and compared with literal bytes, or copied into a fresh buffer and read back. Reading follows
// the order of writing, so the type, and on requests the header, must be consumed before a
// struct's own Read sees its body. The later tests cover parts that are sent only under a
// condition, null records and input that ends too soon.
std::vector<std::uint8_t> Bytes(const engine::NetBuffer& msg) { return {msg.Data().begin(), msg.Data().end()}; }

// One message and the exact bytes it must produce, padding bits included.
struct WireCase {
    const char* name;
    engine::NetOutgoingMessage msg;
    std::vector<std::uint8_t> bytes;
};

TEST(ProtocolTest, MessagesHaveTheClientsBitLayout) {
    const LoginKey key{0x01020304, 0x0506};
    const LoginKey small{1, 2};
    // A reply's fields follow its ok bit directly, so they are doubled in the bytes. For 102, 7
    // becomes 7 * 2 + 1 = 0x0f and 9 becomes 0x12; 16 + 1 + 32 + 16 = 65 bits need nine bytes. A
    // refused login leaves the key out and ends after 17 bits, in three bytes.
    const WireCase cases[] = {
        // Type and key only: no body.
        {"131 video reward",
         MakeRequest(key, RequestWatchVideoReward{}),
         {0x83, 0x00, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05}},
        // No login key on 101: the platform byte follows the type.
        {"101 login", MakeRequest(key, AskLogin{0, "ab"}), {0x65, 0x00, 0x00, 0x02, 0x61, 0x62}},
        // 65 bits: the bool spills into a ninth byte.
        {"103 full",
         MakeRequest(small, RequestPlayerData{true}),
         {0x67, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01}},
        {"110 slot 3", MakeRequest(small, UseThisCar{3}), {0x6e, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03}},
        // ok, then the key shifted by one bit.
        {"102 ok", MakeReply(ReplyLogin{true, {7, 9}}), {0x66, 0x00, 0x0f, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00}},
        {"102 refused", MakeReply(ReplyLogin{}), {0x66, 0x00, 0x00}},
        {"107", MakeReply(NotifyLoginKeyError{}), {0x6b, 0x00}},
        {"126 ok", MakeReply(ResponseTuneEngine{true}), {0x7e, 0x00, 0x01}},
        // bool, then byte 7 and uint 100 shifted by one bit.
        {"138 ok",
         MakeReply(ResponseUnlockAchievement{true, 7, 100}),
         {0x8a, 0x00, 0x0f, 0xc8, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const WireCase& c : cases) {
        EXPECT_EQ(Bytes(c.msg), c.bytes) << c.name;
    }
}

// MakeRequest is given a key in both cases, but login drops it. The header reader has to decide by
// type: taking 48 key bits on a login would swallow the platform and the account.
TEST(ProtocolTest, RequestHeaderReadsTheKeyExceptOnLogin) {
    engine::NetBuffer login(Bytes(MakeRequest({5, 6}, AskLogin{1, "x"})));
    const RequestHeader loginHeader = RequestHeader::Read(login);
    EXPECT_EQ(loginHeader.type, NetMessage::AskLogin);
    EXPECT_FALSE(loginHeader.key.has_value());
    // Reads on from where the header stopped, so a correct account also proves that no key bits
    // were consumed.
    EXPECT_EQ(AskLogin::Read(login).accountId, "x");

    engine::NetBuffer keyed(Bytes(MakeRequest({5, 6}, RequestMedalRanking{2})));
    const RequestHeader keyedHeader = RequestHeader::Read(keyed);
    ASSERT_TRUE(keyedHeader.key.has_value());
    EXPECT_EQ(*keyedHeader.key, (LoginKey{5, 6}));
    EXPECT_EQ(RequestMedalRanking::Read(keyed).carSlot, 2);
}

// Reads a reply back after its type.
template <class Reply>
Reply RoundTrip(const Reply& reply, std::size_t* bits = nullptr) {
    // Goes through plain bytes so that the reader gets nothing but what would be on the wire.
    engine::NetBuffer msg(Bytes(MakeReply(reply)));
    // Taken before any read. The copy is made of whole bytes, so the length includes the padding.
    if (bits != nullptr) *bits = msg.LengthBits();
    // Reply::Read starts at the body, so the type has to be consumed first.
    EXPECT_EQ(msg.ReadUInt16(), Reply::Type);
    Reply back = Reply::Read(msg);
    // Up to seven padding bits may remain; a whole byte means that the reader stopped before the
    // writer did.
    EXPECT_LT(msg.RemainingBits(), 8u) << "fields left unread";
    return back;
}

TEST(ProtocolTest, PlayerDataReplyCarriesDailyPairsAndVersionOnlyWhenAsked) {
    ResponsePlayerData quiet;
    quiet.full = false;
    quiet.playerData.Gold = 5;
    // Set although it must not be sent, so that the zeros read back prove the writer left it out.
    quiet.version = {1, 2, 3};
    std::size_t quietBits = 0;
    const ResponsePlayerData quietBack = RoundTrip(quiet, &quietBits);
    EXPECT_FALSE(quietBack.daily.has_value());
    EXPECT_EQ(quietBack.playerData.Gold, 5u);
    EXPECT_EQ(quietBack.version, (std::array<std::int32_t, 3>{0, 0, 0})); // not sent

    // Copied from the quiet reply so that the player data has the same length and the difference
    // in size comes from the added parts alone.
    ResponsePlayerData full = quiet;
    full.full = true;
    full.daily = std::vector<DailyRewardExpCoin>{{10, 20}, {30, 40}};
    std::size_t fullBits = 0;
    const ResponsePlayerData fullBack = RoundTrip(full, &fullBits);
    EXPECT_EQ(fullBack.daily, full.daily);
    EXPECT_EQ(fullBack.version, (std::array<std::int32_t, 3>{1, 2, 3}));
    // A count byte, two pairs of two uints, three ints.
    EXPECT_EQ(fullBits - quietBits, 8u + 4 * 32u + 3 * 32u);
}

// The ticket's match type decides whether a record time follows. Both replies hold 12.5, so only
// the type can make the difference.
TEST(ProtocolTest, StartReplyEndsAfterATicketThatIsNoGhostRace) {
    ResponseStartGame story;
    story.ok = true;
    story.ticket = StartGameServerData{0, 1, 2, 3, 4, 5};
    story.ghostRecordTime = 12.5f; // not sent for match type 0
    const ResponseStartGame storyBack = RoundTrip(story);
    EXPECT_EQ(storyBack.ticket, story.ticket);
    EXPECT_FALSE(storyBack.ghostRecordTime.has_value());

    ResponseStartGame ghost = story;
    // The ticket is otherwise unchanged; going from 0 to 1 is enough to have the time sent and
    // read.
    ghost.ticket->matchType = 1;
    EXPECT_EQ(RoundTrip(ghost).ghostRecordTime, 12.5f);
}

// One optional part is present and one absent, so the reader must tell them apart to stay in step
// with the fields around them.
TEST(ProtocolTest, FinishReplyKeepsItsOptionalParts) {
    ResponseFinishGhostGame reply;
    reply.ok = true;
    reply.win = true;
    reply.gold = 300;
    reply.exp = 120;
    reply.levelUp = true;
    reply.reward = GameReward{0, "", 4, 10};
    reply.rank = 3;
    const ResponseFinishGhostGame back = RoundTrip(reply);
    EXPECT_FALSE(back.playerData.has_value());
    ASSERT_TRUE(back.reward.has_value());
    EXPECT_EQ(back.reward->RewardType, 4);
    EXPECT_EQ(back.reward->RewardParam, 10);
    EXPECT_EQ(back.rank, 3);
    EXPECT_EQ(back.gold, 300u);
}

TEST(ProtocolTest, AbsentRecordsTravelAsNull) {
    // The default reply holds no record. Its text comes straight after the type, with no ok flag
    // in between.
    engine::NetBuffer msg(Bytes(MakeReply(ResponseCarBaseData{})));
    msg.ReadUInt16();
    EXPECT_EQ(msg.ReadString(), "null");

    ResponseBuyItem fuel;
    fuel.ok = true;
    fuel.fuel = 60;
    fuel.itemType = 2;
    const ResponseBuyItem back = RoundTrip(fuel);
    // The missing car must still take up its place in the message, or the fuel value would be read
    // from the wrong bits.
    EXPECT_FALSE(back.car.has_value());
    EXPECT_EQ(back.fuel, 60);
}

// A reply whose record must be there refuses null (it would read as an empty record); one whose
// record may be missing reads null as absent.
TEST(ProtocolTest, RequiredRecordsRefuseNullAndOptionalOnesReadItAsAbsent) {
    // Written by hand and without a type, because Read begins at the body: the ok flag, then the
    // record as text.
    engine::NetOutgoingMessage created;
    created.Write(true);
    created.Write(std::string("null"));
    engine::NetBuffer createdIn(Bytes(created));
    EXPECT_THROW(ResponseCreateCar::Read(createdIn), std::runtime_error);

    engine::NetOutgoingMessage tuned;
    tuned.Write(true);
    tuned.Write(std::string("null"));
    // Follows the null record, so reading 40 back shows that the absent car was consumed and the
    // reader stayed in step.
    tuned.Write(std::uint32_t{40});
    engine::NetBuffer tunedIn(Bytes(tuned));
    const ResponseTuneCar back = ResponseTuneCar::Read(tunedIn);
    EXPECT_FALSE(back.car.has_value());
    EXPECT_EQ(back.gold, 40u);
}

TEST(ProtocolTest, CutShortRequestsRaise) {
    // Type 0x6f is 111, followed by player 1 and key 2. The header uses eight of the nine bytes,
    // which leaves one byte for the body.
    engine::NetBuffer msg(std::vector<std::uint8_t>{0x6f, 0x00, 1, 0, 0, 0, 2, 0, 0x01});
    RequestHeader::Read(msg);
    // The body needs more than that one byte, so the read must throw instead of returning a partly
    // filled request.
    EXPECT_THROW(RequestStartGame::Read(msg), engine::NetReadError);
}

} // namespace
} // namespace DevAroridi::Protocol

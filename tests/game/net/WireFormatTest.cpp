// The bytes the game puts on the wire: the buffer as the writers use it, and every request of
// the protocol table written by its writer, sent over loopback and read back field by field.
#include "NetTest.h"

#include "game/data/CarDecal.h"
#include "game/data/CarPaint.h"
#include "game/data/PlayerData.h"
#include "game/data/StartGameServerData.h"
#include "game/net/LoginUI.h"
#include "game/net/NetHelper.h"
#include "game/protocol/NetMessage.h"

#include "engine/json/Json.h"
#include "engine/net/NetOutgoingMessage.h"

#include <gtest/gtest.h>

using namespace DevAroridi;

namespace {

// Checks the bytes that requests put on the wire, first by packing single fields into a buffer,
// then by sending requests through the live client. A Writers test passes a request to Sent, which
// lets it travel over loopback and returns what the server received; a literal list or a
// WireReader then checks it. A start request is refused while another is awaited, so the wait is
// cleared between requests. The race clock and the video flags live in the fixture and reach the
// request code through hooks, which is how a test sees that a flag was spent.
std::vector<uint8_t> Bytes(const engine::NetBuffer& b) { return {b.Data().begin(), b.Data().end()}; }

// Bits fill a byte from the lowest up. The bool takes bit 0, so the eight bits of 0x80 lie at bits
// 1 to 8 and its one set bit becomes bit 0 of the second byte.
TEST(WireFormat, FieldsArePackedWithoutAlignmentAndStringsCarryAVarintCount) {
    engine::NetOutgoingMessage boolThenByte;
    boolThenByte.Write(true);
    boolThenByte.Write(uint8_t{0x80});
    EXPECT_EQ(Bytes(boolThenByte), (std::vector<uint8_t>{0x01, 0x01})) << "the byte starts at bit 1";

    engine::NetOutgoingMessage empty;
    // An empty string still writes its count, so the reader finds a zero here instead of taking
    // the next field for a length.
    empty.Write(std::string());
    EXPECT_EQ(Bytes(empty), (std::vector<uint8_t>{0x00}));

    engine::NetOutgoingMessage long200;
    long200.Write(std::string(200, 'x'));
    // The count holds seven bits per byte, low group first, and the top bit says that more follow.
    // 200 is 72 + 1 * 128, which gives 0x48 | 0x80 = 0xC8 and then 0x01; with the 200 characters
    // that makes 202 bytes.
    ASSERT_EQ(long200.LengthBytes(), 202u);
    EXPECT_EQ(long200.Data()[0], 0xC8);
    EXPECT_EQ(long200.Data()[1], 0x01);
    EXPECT_EQ(long200.Data()[2], 'x');
}

// Starts each test with a connected, idle manager whose login key is 7 and 9, the pair that the
// Header checks expect.
class Writers : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The server has to start first: its port is known only then, and the client's
        // configuration must point at it before the manager is initialised.
        StartServer();
        net = &MakeNetManager();
        // The race clock and the video flags, as the race and the adverts keep them.
        NetHelper::ReadRaceClock = [this] { return clock; };
        // The flag hooks hand out addresses, not copies, so that a request can clear the fixture's
        // own flag and the test can see it.
        NetHelper::FreeByVideoFlag = [this] { return &freeByVideo; };
        NetHelper::DoubleExpByVideoFlag = [this] { return &doubleExpByVideo; };
        net->loginKey.PlayerID = 7;
        net->loginKey.Key = 9;
        // Connect with a first request so that every later one leaves in the call that hands it over.
        ASSERT_TRUE(NetHelper::RequestMedalRanking(0));
        // Takes the first request off the server's queue; left there, it would be returned as the
        // result of the first call to Sent.
        ASSERT_TRUE(ServerReceives());
        // The server never answers in these tests, so the wait for a reply has to be ended by
        // hand.
        net->ForceStopWaitResponse();
    }

    // The request `send` puts on the wire; the manager is made idle again afterwards.
    std::vector<uint8_t> Sent(const std::function<bool()>& send) {
        // A refused request fails here, before the frames are stepped in search of a message that
        // was never sent.
        EXPECT_TRUE(send());
        auto bytes = ServerReceives();
        net->ForceStopWaitResponse();
        // If nothing arrives within the frame limit the result is empty, and the caller's
        // comparison reports it.
        return bytes.value_or(std::vector<uint8_t>{});
    }

    // The hooks outlive the fixture and capture its address, so they are cleared before the base
    // class takes the client down.
    void TearDown() override {
        NetHelper::ReadRaceClock = nullptr;
        NetHelper::FreeByVideoFlag = nullptr;
        NetHelper::DoubleExpByVideoFlag = nullptr;
        NetTest::TearDown();
    }

    // Not owned: the component belongs to the persistent main object, which the engine teardown
    // destroys.
    NetManager* net = nullptr;
    NetHelper::RaceClock clock;
    bool freeByVideo = false;
    bool doubleExpByVideo = false;
};

// Numbers travel low byte first. Login is type 101 (0x65, 0x00), platform 0, count 2 and the two
// letters, with no key although the manager holds one.
TEST_F(Writers, LoginHasNoKeyAndABodylessRequestIsTheTypeAndKeyAlone) {
    EXPECT_EQ(Sent([] { return LoginUI::SendAskLoginMessage(LoginPlatforms::Guest, "ab"); }),
              (std::vector<uint8_t>{0x65, 0x00, 0x00, 0x02, 0x61, 0x62}));

    // Each byte of the key differs, so a swapped order or a wrong field width shows in the literal
    // bytes.
    net->loginKey.PlayerID = 0x01020304;
    net->loginKey.Key = 0x0506;
    EXPECT_EQ(Sent([] { return NetHelper::RequestWatchVideoReward(); }),
              (std::vector<uint8_t>{0x83, 0x00, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05}));
    // Full player data: the bool makes the 65th bit.
    EXPECT_EQ(Sent([] {
                  // The lambda returns true itself, so this case rests on the bytes that arrive.
                  GameDataManager::Instance().RequestPlayerDataFromServer();
                  return true;
              }),
              (std::vector<uint8_t>{0x67, 0x00, 0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x01}));
}

// The wire order is not always the argument order: a part change names its type first in the call,
// but the car slot is written first, and a car's name likewise follows its slot.
TEST_F(Writers, EveryRequestCarriesItsFieldsInTableOrder) {
    CarPaint paint{10, 20, 30, 255, 128};
    std::vector<CarDecal> decals(1);
    decals[0].DecalGroupIndex = 2;
    CarBaseData engineCar;
    engineCar.PowerDistLevel = 3;
    engineCar.IsAT = true;
    // The leading 1 makes the finish request go out as 114 with two closing flags; the leading 0
    // of the next ticket makes it 113, which ends after the ticket.
    StartGameServerData ghostTicket{1, 0, 42, 1, 5, 777};
    StartGameServerData storyTicket{0, 0, 0, 0, 2, 1};
    // The finish requests send the time used, 95.5 - 10.25 = 85.25. These values are exact in
    // binary, so the reader can compare floats for equality.
    clock.TotalTime = 95.5f;
    clock.LeftTime = 10.25f;

    struct Case {
        const char* name;
        std::function<bool()> send;
        std::function<void(WireReader&)> expect;
    };
    // JSON fields are compared with the output of the same serializer, so these cases check which
    // record is sent and where, not the JSON layout. A part index travels as text too: 5 becomes
    // "5".
    const std::vector<Case> cases = {
        {"119 bind", [] { return NetHelper::RequestBindPlatform(LoginPlatforms::GooglePlay, "user-1"); },
         [](WireReader& r) { r.Header(119, 7, 9).U8(1).Str("user-1"); }},
        {"108 part", [] { return NetHelper::RequestTuneCar(TuneType::Wheel, 2, uint8_t{5}); },
         [](WireReader& r) { r.Header(108, 7, 9).U8(2).U8(1).Str("5").Bool(false); }},
        {"108 paint", [&] { return NetHelper::RequestTuneCar(TuneType::Paint, 1, paint); },
         [&](WireReader& r) { r.Header(108, 7, 9).U8(1).U8(0).Str(engine::ToJson(paint)).Bool(false); }},
        {"108 decals", [&] { return NetHelper::RequestTuneCar(TuneType::Decal, 0, decals); },
         [&](WireReader& r) { r.Header(108, 7, 9).U8(0).U8(7).Str(engine::ToJson(decals)).Bool(false); }},
        {"108 no decals", [] { return NetHelper::RequestTuneCar(TuneType::Decal, 0, nullptr); },
         [](WireReader& r) { r.Header(108, 7, 9).U8(0).U8(7).Str("null").Bool(false); }},
        {"123 upgrade", [] { return NetHelper::RequestUpgradeCar(1, true); },
         [](WireReader& r) { r.Header(123, 7, 9).U8(1).Bool(true); }},
        {"125 engine", [&] { return NetHelper::RequestTuneEngine(2, engineCar); },
         [](WireReader& r) { r.Header(125, 7, 9).U8(2).U8(3).Bool(true); }},
        {"127 buy", [] { return NetHelper::RequestBuyItem(10, 4, 1); },
         [](WireReader& r) { r.Header(127, 7, 9).I32(10).I32(4).U8(1); }},
        {"114 ghost finish", [&] { return NetHelper::RequestFinishGame(ghostTicket, true); },
         [&](WireReader& r) {
             r.Header(114, 7, 9).Bool(true).F32(85.25f).U16(0).Str(engine::ToJson(ghostTicket)).Bool(true).Bool(false);
         }},
        {"113 story finish", [&] { return NetHelper::RequestFinishGame(storyTicket, false); },
         [&](WireReader& r) { r.Header(113, 7, 9).Bool(false).F32(85.25f).U16(0).Str(engine::ToJson(storyTicket)); }},
        {"117 ghosts", [] { return NetHelper::RequestGhostRanking(3, 6); },
         [](WireReader& r) { r.Header(117, 7, 9).U8(3).U16(6); }},
        {"133 medals", [] { return NetHelper::RequestMedalRanking(1); },
         [](WireReader& r) { r.Header(133, 7, 9).U8(1); }},
        {"135 car", [] { return NetHelper::RequestCarBaseData(1234, 2); },
         [](WireReader& r) { r.Header(135, 7, 9).U32(1234).U8(2); }},
        {"139 name", [] { return NetHelper::RequestSetCarName("Nova", 1); },
         [](WireReader& r) { r.Header(139, 7, 9).U8(1).Str("Nova"); }},
        {"137 achievement", [] { return NetHelper::RequestUnlockAchievement(AchievementType::Drift); },
         [](WireReader& r) { r.Header(137, 7, 9).U8(4); }},
        {"103 quiet", [] { return NetHelper::RequestPeakPlayerData(); },
         [](WireReader& r) { r.Header(103, 7, 9).Bool(false); }},
    };
    for (const Case& c : cases) {
        // The reader's failures give only a bit position; the trace adds the name of the case.
        SCOPED_TRACE(c.name);
        WireReader reader(Sent(c.send));
        c.expect(reader);
        // Catches a surplus field of a byte or more after the expected ones.
        reader.End();
    }
}

// Car 1 is selected and differs from the default car 0, so the values sent show that
// LastSelectedCar picks the car.
TEST_F(Writers, AStartRequestSendsTheCurrentCarAndSpendsTheVideoFlagOnlyWhenTaken) {
    PlayerData player;
    player.OwnCars.resize(2);
    player.LastSelectedCar = 1;
    player.OwnCars[1].playerCarBaseData.IsAT = true;
    player.OwnCars[1].playerCarBaseData.PowerDistLevel = 2;
    GameDataManager::Instance().MyPlayer = player;
    GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};
    // Refers into the record just stored, so it is valid only while PlayerBackground is not
    // replaced.
    int32_t& racing = GameDataManager::Instance().PlayerBackground->LookAdNumberTodayForRacing;

    // While another request is awaited the start is dropped: the watched video is kept.
    ASSERT_TRUE(NetHelper::RequestMedalRanking(0));
    freeByVideo = true;
    EXPECT_FALSE(NetHelper::RequestStartGhostPK(77, 2, 5));
    EXPECT_TRUE(freeByVideo);
    EXPECT_EQ(racing, 0);
    // The medal request is still on its way. It has to be read here, or the next Sent would return
    // it in place of the start request.
    ASSERT_TRUE(ServerReceives());
    net->ForceStopWaitResponse();

    WireReader reader(Sent([] { return NetHelper::RequestStartGhostPK(77, 2, 5); }));
    reader.Header(111, 7, 9).U8(1).U8(1).Bool(true).U8(2).Bool(true).U32(77).U8(2).U16(5);
    reader.End();
    // The accepted request clears the flag and adds one to the racing count, where the refused one
    // changed neither.
    EXPECT_FALSE(freeByVideo);
    EXPECT_EQ(racing, 1);

    // A tune without the flag sends false and counts nothing.
    WireReader tune(Sent([] { return NetHelper::RequestTuneCar(TuneType::Hood, 0, uint8_t{1}); }));
    tune.Header(108, 7, 9).U8(0).U8(3).Str("1").Bool(false);
    EXPECT_EQ(GameDataManager::Instance().PlayerBackground->LookADNumberTodayForTuning, 0);

    // No car: nothing leaves.
    GameDataManager::Instance().MyPlayer->OwnCars.clear();
    EXPECT_FALSE(NetHelper::RequestStartGhostPK(77, 2, 5));
    // Sent left the manager idle, so this shows that the refused request did not start a wait that
    // would block later ones.
    EXPECT_FALSE(net->isWaitingServerResponse);
}

// With no time left the time used is the whole 60 - 0 = 60. The last flag carries the double
// experience, and sending it clears the fixture's flag and counts one use.
TEST_F(Writers, AGhostFinishByTimeOutSendsNoTimeLeftAndSpendsTheDoubleExperienceFlag) {
    GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};
    clock.TotalTime = 60.0f;
    clock.LeftTime = 0.0f;
    doubleExpByVideo = true;
    const StartGameServerData ticket{1, 0, 42, 1, 5, 777};
    WireReader reader(Sent([&] { return NetHelper::RequestFinishGame(ticket, false); }));
    reader.Header(114, 7, 9).Bool(false).F32(60.0f).U16(0).Str(engine::ToJson(ticket)).Bool(false).Bool(true);
    reader.End();
    EXPECT_FALSE(doubleExpByVideo);
    EXPECT_EQ(GameDataManager::Instance().PlayerBackground->LookADDoubleExpNumber, 1);
}

} // namespace

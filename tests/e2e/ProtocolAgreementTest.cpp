// The client's codec against the stand-in server's: every request the client writes reads back
// through the server's reader with the same values, and every reply the server writes is read
// whole by the client's handler.
#include "tests/game/net/NetTest.h"

#include "server/Protocol.h"

#include "game/boot/GameTypes.h"
#include "game/data/PlayerData.h"
#include "game/net/LoginUI.h"
#include "game/net/NetHelper.h"
#include "game/race/GameManager.h"
#include "game/services/AdManager.h"
#include "game/track/RaceState.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
namespace srv = streetrace::server;

namespace {

// Drives both directions without a connection. Written takes a request from the net manager's
// sending buffer and checks its header, leaving the body to the test; ClientReads pushes a server
// reply through the client's message dispatch.
class Agreement : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        DevAroridi::RegisterGameTypes(); // the race clock and the video flags come from above
        PointClientAt("127.0.0.1", 9);   // never reached: the bytes are taken as they are handed over
        net = &MakeNetManager();
        // Written compares a keyed header with this same pair, 4242 and 17, so the two places must
        // change together.
        net->loginKey.PlayerID = 4242;
        net->loginKey.Key = 17;
        game = net->gameObject().AddComponent<GameManager>();
        ads = net->gameObject().AddComponent<AdManager>();
    }

    // The request's bytes read by the server's header reader; the manager is made idle again.
    engine::NetBuffer Written(const std::function<bool()>& send, uint16_t type, bool keyed = true) {
        // A send that returns false fails the test but does not stop it; the header checks below
        // still run on whatever the buffer holds.
        EXPECT_TRUE(send());
        engine::NetBuffer bytes(net->curSendingMsgData);
        // One test sends many requests through the same manager, so the wait for a reply that will
        // not come has to be ended here, before the next send.
        net->StopAllCoroutines();
        net->OnEndWaitResponse();
        // Reading the header moves the buffer's position past it, so the caller's body reader
        // starts at the first field after the type and the optional key.
        const srv::RequestHeader header = srv::RequestHeader::Read(bytes);
        EXPECT_EQ(header.type, type);
        EXPECT_EQ(header.key.has_value(), keyed);
        if (header.key) {
            EXPECT_EQ(*header.key, (srv::LoginKey{4242, 17}));
        }
        return bytes;
    }
    // Bits are padded to whole bytes, so up to 7 may be left after a complete read: a 17-bit
    // message fills 3 bytes and leaves 7. Eight or more mean the reader stopped short of what was
    // written.
    static void AllRead(const engine::NetBuffer& b) { EXPECT_LT(b.RemainingBits(), 8u); }

    // The server's reply, handled by the client: the handler must read it to its end.
    static void ClientReads(const engine::NetOutgoingMessage& reply) {
        auto in = Incoming(reply);
        EXPECT_TRUE(MessageHandlerManager::Instance().ProcessMessage(*in));
        EXPECT_LT(in->RemainingBits(), 8u) << "type " << in->PeekUInt16();
    }

    NetManager* net = nullptr;
    GameManager* game = nullptr;
    AdManager* ads = nullptr;
};

TEST_F(Agreement, EveryClientRequestReadsBackThroughTheServersCodec) {
    {
        // Login goes out without a key in its header, even though the fixture has already set one
        // on the manager. The platform is compared as a plain number, here 4, so renumbering the
        // client's enum fails the test.
        auto b = Written([] { return LoginUI::SendAskLoginMessage(LoginPlatforms::QQ, "acc"); }, 101, false);
        const auto m = srv::AskLogin::Read(b);
        EXPECT_EQ(m.platform, 4);
        EXPECT_EQ(m.accountId, "acc");
        AllRead(b);
    }
    {
        // The lambda returns true itself, so this case rests on the captured bytes rather than on
        // a result from the send.
        auto b = Written(
            [] {
                GameDataManager::Instance().RequestPlayerDataFromServer();
                return true;
            },
            103);
        EXPECT_TRUE(srv::RequestPlayerData::Read(b).full);
        AllRead(b);
        // Both player data requests share type 103; the flag read as full is what tells them
        // apart.
        auto q = Written([] { return NetHelper::RequestPeakPlayerData(); }, 103);
        EXPECT_FALSE(srv::RequestPlayerData::Read(q).full);
        AllRead(q);
    }
    {
        auto b = Written([] { return NetHelper::RequestBindPlatform(LoginPlatforms::WeChat, "wx"); }, 119);
        const auto m = srv::RequestBindPlatform::Read(b);
        EXPECT_EQ(m.platform, 3);
        EXPECT_EQ(m.accountId, "wx");
        AllRead(b);
    }
    {
        const CarPaint paint{1, 2, 3, 4, 5};
        // Must be set before the send: the request picks the flag up from the ad manager, not from
        // an argument, and carries it as freeByVideo.
        ads->HaveFinishedVideoForFree = true;
        auto b = Written([&] { return NetHelper::RequestTuneCar(TuneType::WheelHubPaint, 2, paint); }, 108);
        const auto m = srv::RequestTuneCar::Read(b);
        EXPECT_EQ(m.carSlot, 2);
        EXPECT_EQ(m.tuneType, 6);
        // The paint travels as JSON text inside the message, so it is parsed back and compared as
        // a value; the text's layout does not matter.
        EXPECT_EQ(engine::FromJson<CarPaint>(m.tuneValueJson), paint);
        EXPECT_TRUE(m.freeByVideo);
        AllRead(b);
    }
    {
        auto b = Written([] { return NetHelper::RequestUpgradeCar(3, false); }, 123);
        const auto m = srv::RequestUpgradeCar::Read(b);
        EXPECT_EQ(m.carSlot, 3);
        EXPECT_FALSE(m.power);
        AllRead(b);
    }
    {
        // Two fields are moved away from their defaults and compared by value; the rest of the
        // message is covered by the check that it was read to its end.
        CarBaseData car;
        car.PowerDistLevel = 4;
        car.IsAT = true;
        auto b = Written([&] { return NetHelper::RequestTuneEngine(1, car); }, 125);
        const auto m = srv::RequestTuneEngine::Read(b);
        EXPECT_EQ(m.carSlot, 1);
        EXPECT_EQ(m.PowerDistLevel, 4);
        EXPECT_TRUE(m.IsAT);
        AllRead(b);
    }
    {
        // Three different numbers, so a swap of any two fields between writer and reader shows up.
        auto b = Written([] { return NetHelper::RequestBuyItem(11, 5, 2); }, 127);
        const auto m = srv::RequestBuyItem::Read(b);
        EXPECT_EQ(m.itemType, 11);
        EXPECT_EQ(m.itemParam, 5);
        EXPECT_EQ(m.carSlot, 2);
        AllRead(b);
    }
    {
        // The start request takes the selected car, its gearbox and its power level from the
        // stored player, so the player has to be in place first. The arguments supply just the
        // rival, the rival's car slot and the scene.
        PlayerData player;
        player.OwnCars.resize(1);
        player.OwnCars[0].playerCarBaseData.PowerDistLevel = 6;
        GameDataManager::Instance().MyPlayer = player;
        auto b = Written([] { return NetHelper::RequestStartGhostPK(900, 1, 4); }, 111);
        const auto m = srv::RequestStartGame::Read(b);
        EXPECT_EQ(m.matchType, 1);
        EXPECT_EQ(m.LastSelectedCar, 0);
        EXPECT_FALSE(m.IsAT);
        EXPECT_EQ(m.PowerDistLevel, 6);
        EXPECT_EQ(m.ghostPlayerId, 900u);
        EXPECT_EQ(m.ghostCarSlot, 1);
        EXPECT_EQ(m.sceneId, 4);
        AllRead(b);
    }
    {
        // The time used is derived from the race clock: 80 in total less 5 left gives 75, which a
        // float holds exactly, so plain equality works. With 5 still left, timeLeft reads true.
        RaceState::Instance().TotalTime = 80;
        RaceState::Instance().LeftTime = 5;
        ads->HaveFinishedVideoForDoubleExp = true;
        const StartGameServerData ticket{1, 0, 900, 1, 4, 31337};
        auto b = Written([&] { return NetHelper::RequestFinishGame(ticket, true); }, 114);
        const auto m = srv::RequestFinishGhostGame::Read(b);
        EXPECT_TRUE(m.win);
        EXPECT_EQ(m.timeUsed, 75.0f);
        EXPECT_EQ(m.ticket, ticket);
        EXPECT_TRUE(m.timeLeft);
        EXPECT_TRUE(m.doubleExpByVideo);
        AllRead(b);
        // The ticket's first number chooses the message: the ticket above starts with 1 and goes
        // out as type 114, this one starts with 0 and goes out as 113.
        const StartGameServerData story{0, 0, 0, 0, 1, 2};
        auto s = Written([&] { return NetHelper::RequestFinishGame(story, false); }, 113);
        EXPECT_EQ(srv::RequestFinishStoryGame::Read(s).ticket, story);
        AllRead(s);
    }
    {
        // Scene 300 does not fit in one byte; a field narrowed to 8 bits would come back as 44.
        auto b = Written([] { return NetHelper::RequestGhostRanking(1, 300); }, 117);
        const auto m = srv::RequestGhostRanking::Read(b);
        EXPECT_EQ(m.carSlot, 1);
        EXPECT_EQ(m.sceneId, 300);
        AllRead(b);
    }
    {
        auto b = Written([] { return NetHelper::RequestMedalRanking(2); }, 133);
        EXPECT_EQ(srv::RequestMedalRanking::Read(b).carSlot, 2);
        AllRead(b);
    }
    {
        auto b = Written([] { return NetHelper::RequestCarBaseData(77, 3); }, 135);
        const auto m = srv::RequestCarBaseData::Read(b);
        EXPECT_EQ(m.playerId, 77u);
        EXPECT_EQ(m.carSlot, 3);
        AllRead(b);
    }
    {
        // Two characters that take six bytes in UTF-8, so a length counted in characters would cut
        // the name short.
        auto b = Written([] { return NetHelper::RequestSetCarName("名字", 1); }, 139);
        const auto m = srv::RequestSetCarName::Read(b);
        EXPECT_EQ(m.carSlot, 1);
        EXPECT_EQ(m.name, "名字");
        AllRead(b);
    }
    {
        // This request has no body: after the header nothing but padding may remain.
        auto b = Written([] { return NetHelper::RequestWatchVideoReward(); }, 131);
        AllRead(b);
        auto a = Written([] { return NetHelper::RequestUnlockAchievement(AchievementType::RankingTop10); }, 137);
        EXPECT_EQ(srv::RequestUnlockAchievement::Read(a).achievementType, 7);
        AllRead(a);
    }
}

// The replies run in sequence on one client state, so the values expected later depend on the
// replies before them; moving or removing one can change those further down.
TEST_F(Agreement, EveryServerReplyIsReadWholeByTheClient) {
    PlayerData player;
    player.Gold = 500;
    player.OwnCars.resize(2);
    // The tuned car sent further down has the same carIndex, 3, which is how its reply finds this
    // second car, as it names no slot.
    player.OwnCars[1].playerCarBaseData.carIndex = 3;
    GameDataManager::Instance().MyPlayer = player;
    GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};

    ClientReads(srv::MakeReply(srv::ReplyLogin{true, {11, 12}}));
    EXPECT_EQ(net->loginKey.PlayerID, 11u);
    // Ends whatever the accepted login left running or waiting, so that the next replies meet an
    // idle manager.
    net->StopAllCoroutines();
    net->OnEndWaitResponse();
    ClientReads(srv::MakeReply(srv::ReplyLogin{false, {}}));

    srv::ResponsePlayerData data;
    data.full = true;
    data.daily = std::vector<DailyRewardExpCoin>{{1, 2}, {3, 4}};
    data.playerData = player;
    data.version = {1, 0, 0};
    ClientReads(srv::MakeReply(data));
    // The same reply again without its optional daily rewards, so the client's reader is tried on
    // both the present and the absent form.
    data.full = false;
    data.daily.reset();
    ClientReads(srv::MakeReply(data));

    ClientReads(srv::MakeReply(srv::ResponseCreateCar{true, player}));
    ClientReads(srv::MakeReply(srv::ResponseCreateCar{false, {}}));
    ClientReads(srv::MakeReply(srv::NotifyLoginKeyError{}));
    CarBaseData car;
    car.carIndex = 3;
    car.usedHood = 2;
    ClientReads(srv::MakeReply(srv::ResponseTuneCar{true, car, 450}));
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->OwnCars[1].playerCarBaseData.usedHood, 2);
    // The reply carries the new balance, not the price: 500 becomes 450.
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->Gold, 450u);

    ClientReads(srv::MakeReply(srv::ResponseStartGame{true, StartGameServerData{1, 0, 5, 0, 2, 9}, 61.5f}));
    EXPECT_EQ(GameDataManager::Instance().GhostRecordTime, 61.5f);
    // Without a record time the reply is shorter, and the client must not read on for one; the
    // story ticket on the next line takes the same form.
    ClientReads(srv::MakeReply(srv::ResponseStartGame{true, StartGameServerData{1, 0, 5, 0, 2, 9}, std::nullopt}));
    ClientReads(srv::MakeReply(srv::ResponseStartGame{true, StartGameServerData{0, 0, 0, 0, 2, 9}, std::nullopt}));
    ClientReads(srv::MakeReply(srv::ResponseFinishStoryGame{}));

    srv::ResponseFinishGhostGame finish;
    finish.ok = true;
    finish.win = true;
    finish.gold = 40;
    finish.exp = 12;
    finish.reward = GameReward{0, "", 10, 3};
    finish.playerData = player;
    finish.rank = 2;
    ClientReads(srv::MakeReply(finish));
    // Second pass with both optional parts left out, while the fields around them keep their
    // values.
    finish.reward.reset();
    finish.playerData.reset();
    ClientReads(srv::MakeReply(finish));

    srv::ResponseGhostRanking ghosts;
    ghosts.ok = true;
    ghosts.ghostRecords.resize(6);
    ClientReads(srv::MakeReply(ghosts));
    ClientReads(srv::MakeReply(srv::ResponseBindPlatform{true}));
    ClientReads(srv::MakeReply(srv::ResponseUpgradeCar{true, car, 300}));
    ClientReads(srv::MakeReply(srv::ResponseTuneEngine{true}));
    ClientReads(
        srv::MakeReply(srv::ResponseBuyItem{true, 1, GameDataManager::Instance().MyPlayer->OwnCars[1], 280, 30, 10}));
    // A purchase that returns no car; its 250 gold and 60 fuel replace the 280 and 30 of the
    // purchase before.
    ClientReads(srv::MakeReply(srv::ResponseBuyItem{true, 0, std::nullopt, 250, 60, 2}));
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->Fuel, 60);
    ClientReads(srv::MakeReply(srv::ResponseWatchVideoReward{true, 20}));
    // Unlike the balances above, the video's reward is added: 250 from the last purchase plus 20
    // makes 270.
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->Gold, 270u);
    ClientReads(srv::MakeReply(srv::ResponseMedalRanking{std::vector<MedalRankingItem>(2), 1, 2}));
    ClientReads(srv::MakeReply(srv::ResponseCarBaseData{car}));
    ClientReads(srv::MakeReply(srv::ResponseCarBaseData{std::nullopt}));
    ClientReads(srv::MakeReply(srv::ResponseUnlockAchievement{true, 3, 30}));
    // The player began with no achievements, so the list holds exactly the one just unlocked.
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->achievements, std::vector<uint8_t>{3});
    ClientReads(srv::MakeReply(srv::ResponseSetCarName{true, "Nova"}));
    // The reply has no car slot either; the name lands on the first car, not on the one tuned
    // above.
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->OwnCars[0].playerCarBaseData.playerName, "Nova");
}

} // namespace

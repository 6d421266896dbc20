// The daily counters start again at midnight UTC, on the game clock.
#include "tests/server/ServerFixture.h"

#include "game/data/CommonUtility.h"

namespace streetrace::server {
namespace {

using namespace DevAroridi;
using namespace std::chrono;

class DailyResetTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        SeedBots();
        key_ = PlayerWithCar();
    }

    // Uses up some of the day: a coin video, a fuel purchase, a free start.
    void SpendTheDay() {
        ASSERT_TRUE(Call<ResponseWatchVideoReward>(key_, RequestWatchVideoReward{}).ok);
        PlayerData data = Data(key_);
        data.Fuel = 1;
        SetData(key_, data);
        ASSERT_TRUE(Call<ResponseBuyItem>(key_, RequestBuyItem{2, 0, 0}).ok);
        data = Data(key_);
        data.Fuel = 1;
        SetData(key_, data);
    }

    LoginKey key_;
};

TEST_F(DailyResetTest, CountersStartAgainAtMidnightUtc) {
    GameClock::Set(sys_days{year{2024} / March / 10} + hours(23) + minutes(59) + seconds(59));
    SpendTheDay();
    EXPECT_EQ(Counters(key_).LookADRewardToday, 1);
    EXPECT_EQ(Counters(key_).BuyFuelCountToday, 1);

    // Still the same day: nothing resets.
    const ResponsePlayerData sameDay = Call<ResponsePlayerData>(key_, RequestPlayerData{true});
    EXPECT_FALSE(sameDay.daily.has_value());
    EXPECT_EQ(sameDay.background.BuyFuelCountToday, 1);
    EXPECT_EQ(sameDay.playerData.Fuel, 1);

    GameClock::Advance(seconds(2)); // 00:00:01 on the 11th
    const ResponsePlayerData nextDay = Call<ResponsePlayerData>(key_, RequestPlayerData{true});
    ASSERT_TRUE(nextDay.daily.has_value());
    EXPECT_EQ(nextDay.daily->size(), 1u); // one pair per car
    EXPECT_EQ(nextDay.background.LookADRewardToday, 0);
    EXPECT_EQ(nextDay.background.BuyFuelCountToday, 0);
    EXPECT_EQ(nextDay.background.RecoverDayOfYear, 71); // 11 March of a leap year
    EXPECT_EQ(nextDay.playerData.Fuel, rules_->GamePlay().InitFuel);

    // Reported once.
    EXPECT_FALSE(Call<ResponsePlayerData>(key_, RequestPlayerData{false}).daily.has_value());
}

TEST_F(DailyResetTest, TheResetRunsOnTheFirstRequestOfTheDayWhateverItIs) {
    SpendTheDay();
    const std::uint32_t gold = Data(key_).Gold;
    GameClock::Set(sys_days{year{2024} / March / 11} + hours(8));
    // A fuel purchase with one litre left: the reset runs first, fills the tank, and the
    // purchase finds it full.
    EXPECT_FALSE(Call<ResponseBuyItem>(key_, RequestBuyItem{2, 0, 0}).ok);
    EXPECT_EQ(Counters(key_).BuyFuelCountToday, 0);
    EXPECT_EQ(Data(key_).Fuel, rules_->GamePlay().InitFuel);
    EXPECT_EQ(Data(key_).Gold, gold); // no run, so no ranking reward
    EXPECT_TRUE(Call<ResponsePlayerData>(key_, RequestPlayerData{true}).daily.has_value());
}

TEST_F(DailyResetTest, ARankedCarIsPaidItsRankingReward) {
    // A run on track 0 slower than every bot: the last of 13.
    const GhostRankingItem ghost =
        Call<ResponseGhostRanking>(key_, RequestGhostRanking{0, 0}).ghostRecords.at(0).ghostRankingItem;
    RequestStartGame start;
    start.ghostPlayerId = ghost.PlayerID;
    start.ghostCarSlot = ghost.CarIndexPos;
    const StartGameServerData ticket = *Call<ResponseStartGame>(key_, start).ticket;
    RequestFinishGhostGame finish;
    finish.timeUsed = static_cast<float>(rules_->Tracks()[0].Time) * 0.99f;
    finish.ticket = ticket;
    finish.timeLeft = true;
    ASSERT_TRUE(Call<ResponseFinishGhostGame>(key_, finish).ok);
    const PlayerData before = Data(key_);

    std::uint32_t coin = 0;
    std::uint32_t exp = 0;
    CommonUtility::GetDailyReward(store_->GhostRank(0, key_.PlayerID, 0), store_->GhostRecordCount(0), coin, exp,
                                  rules_->MatchRewards());
    ASSERT_GT(coin, 0u);

    GameClock::Set(Noon() + days(1));
    const ResponsePlayerData reply = Call<ResponsePlayerData>(key_, RequestPlayerData{true});
    ASSERT_TRUE(reply.daily.has_value());
    ASSERT_EQ(reply.daily->size(), 1u);
    EXPECT_EQ((*reply.daily)[0], (DailyRewardExpCoin{exp, coin}));
    EXPECT_EQ(reply.playerData.Gold, before.Gold + coin);
}

TEST_F(DailyResetTest, NoResetWhenTheClockGoesBack) {
    SpendTheDay();
    GameClock::Set(Noon() - days(1));
    EXPECT_FALSE(Call<ResponsePlayerData>(key_, RequestPlayerData{true}).daily.has_value());
    EXPECT_EQ(Counters(key_).LookADRewardToday, 1);
}

} // namespace
} // namespace streetrace::server

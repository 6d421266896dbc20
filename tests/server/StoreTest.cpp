// Purchases with gold, coin videos and achievement rewards.
#include "tests/server/ServerFixture.h"

#include "game/data/CommonUtility.h"
#include "game/data/RewardType.h"
#include "game/data/TuneType.h"

#include <algorithm>

namespace streetrace::server {
namespace {

using namespace DevAroridi;

// Each test gets its own player with one car from SetUp, and reads results back through the
// server's stored data as well as from the reply.
class StoreTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        key_ = PlayerWithCar();
    }
    // Overwrites gold and fuel together in a copy of the stored data, so everything else the
    // player owns stays as it was. Pass the fuel with care: a full tank makes a fuel purchase
    // fail.
    void SetGold(std::uint32_t gold, std::uint8_t fuel) {
        PlayerData data = Data(key_);
        data.Gold = gold;
        data.Fuel = fuel;
        SetData(key_, data);
    }
    // Takes the enum, so it suits valid item types; PurchaseRefusals builds its requests directly
    // because it needs raw numbers outside the enum.
    ResponseBuyItem Buy(RewardType type, std::int32_t param, std::uint8_t slot = 0) {
        return Call<ResponseBuyItem>(key_, RequestBuyItem{static_cast<std::int32_t>(type), param, slot});
    }
    LoginKey key_;
};

TEST_F(StoreTest, FuelFillsTheTankAtTheDaysRisingPrice) {
    SetGold(5000, 10);
    const auto& config = rules_->GamePlay();
    const ResponseBuyItem first = Buy(RewardType::Fuel, 0, 7); // the slot is not used for fuel
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.car.has_value());
    // The tank is set to the full amount, not raised by it: starting from 10, the result is
    // InitFuel and not InitFuel + 10.
    EXPECT_EQ(first.fuel, config.InitFuel);
    // The first argument is the number of fuel purchases already made today, so 0 prices the first
    // and 1 the second.
    EXPECT_EQ(first.gold, 5000 - CommonUtility::GetBuyFuelPrice(0, config));
    EXPECT_EQ(first.itemType, 2);
    // The slot comes back unchanged even though no car is involved.
    EXPECT_EQ(first.carSlot, 7);
    EXPECT_EQ(Counters(key_).BuyFuelCountToday, 1);

    EXPECT_FALSE(Buy(RewardType::Fuel, 0).ok) << "the tank is full";
    // Emptying the tank makes a second purchase possible, while keeping the gold from the first
    // reply leaves the price as the only difference.
    SetGold(first.gold, 0);
    const ResponseBuyItem second = Buy(RewardType::Fuel, 0);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.gold, first.gold - CommonUtility::GetBuyFuelPrice(1, config));
}

TEST_F(StoreTest, APartIsUnlockedAtItsPriceAndCanThenBeFitted) {
    SetGold(1000000, 60);
    const int spoilerReward = static_cast<int>(RewardType::SpoilerPart);
    const ResponseBuyItem reply = Buy(RewardType::SpoilerPart, 1);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.gold, 1000000 - CommonUtility::GetTunePartUnlockPrice(spoilerReward, 1));
    ASSERT_TRUE(reply.car.has_value());
    // The car in the reply has to match the stored one, so a client can replace its copy without
    // asking again.
    EXPECT_EQ(*reply.car, Data(key_).OwnCars[0]);
    // Part 0 is owned from the start and the purchase adds 1 behind it.
    EXPECT_EQ(reply.car->ownCarParts.Spoilers, (std::vector<std::uint8_t>{0, 1}));

    // Buying only unlocks the part. Fitting it is a separate request with its own price, which the
    // gold check after the track purchase has to subtract too.
    RequestTuneCar fit;
    fit.tuneType = static_cast<std::uint8_t>(TuneType::Spoiler);
    fit.tuneValueJson = "1";
    EXPECT_TRUE(Call<ResponseTuneCar>(key_, fit).ok);

    // Track 2 is bought while track 1 is still locked, so tracks need not be unlocked in order,
    // and the owned list becomes 0, 2.
    const ResponseBuyItem track = Buy(RewardType::RacingTrack, 2);
    ASSERT_TRUE(track.ok);
    EXPECT_EQ(track.gold, reply.gold - CommonUtility::GetTunePrice(0, TuneType::Spoiler, rules_->GamePlay()) -
                              CommonUtility::GetUnlockRacingTrackPrice(2));
    EXPECT_EQ(track.car->OwnedRacingTrack, (std::vector<std::uint8_t>{0, 2}));

    const ResponseBuyItem decals = Buy(RewardType::DecalGroup, 3);
    ASSERT_TRUE(decals.ok);
    EXPECT_EQ(decals.car->ownCarParts.DecalGroups, (std::vector<std::uint8_t>{0, 3}));
}

TEST_F(StoreTest, PurchaseRefusals) {
    // Fuel 10 leaves room in the tank, so the row that buys fuel with a parameter can't be refused
    // merely for a full tank.
    SetGold(1000, 10);
    struct Case {
        const char* name;
        std::int32_t type;
        std::int32_t param;
        std::uint8_t slot;
    };
    // Types are plain integers so that rows can hold values the enum lacks. The row with 256 + 4 =
    // 260 would turn into 4, a wheel, if the server narrowed the type to a byte before checking
    // it.
    const Case cases[] = {
        {"gold short of the track's price", 10, 5, 0},
        {"car slot out of range", 5, 1, 3},
        {"no item type 7", 7, 0, 0},
        {"titles are not sold", 6, 0, 0},
        {"gold is not sold", 0, 100, 0},
        {"negative item type", -1, 0, 0},
        {"item type past the table", 13, 0, 0},
        {"item type whose low byte is a wheel", 256 + 4, 10, 0},
        {"a spoiler the model lacks", 5, 9, 0},
        {"a spoiler already owned", 5, 0, 0},
        {"a wheel that does not exist", 4, 99, 0},
        {"an under-light beyond on", 9, 2, 0},
        {"a track already owned", 10, 0, 0},
        {"a track outside the table", 10, 99, 0},
        {"a decal group outside the table", 11, 99, 0},
        {"a decal group already owned", 11, 0, 0},
        {"a negative part", 4, -1, 0},
        {"fuel with a parameter", 2, 1, 0},
        {"the rating reward with a parameter", 12, 1, 0},
    };
    const PlayerData before = Data(key_);
    for (const Case& c : cases) {
        EXPECT_FALSE(Call<ResponseBuyItem>(key_, RequestBuyItem{c.type, c.param, c.slot}).ok) << c.name;
    }
    // One comparison of the whole player after all the rows catches a refusal that still took gold
    // or handed out an item.
    EXPECT_EQ(Data(key_), before);
    // This comes after the comparison because it changes the stored gold. Fuel stays at 10, so
    // lack of gold is what stops the purchase.
    SetGold(0, 10);
    EXPECT_FALSE(Buy(RewardType::Fuel, 0).ok) << "gold short of fuel";
}

TEST_F(StoreTest, TheRatingRewardIsPaidOnce) {
    const std::uint32_t gold = Data(key_).Gold;
    const ResponseBuyItem reply = Buy(RewardType::RateAppReward, 0);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.gold, gold + rules_->GamePlay().RateRewardMoney);
    // The claim is recorded in the counters, apart from the gold, and the same request must fail
    // from then on.
    EXPECT_TRUE(Counters(key_).HaveRateAPP);
    EXPECT_FALSE(Buy(RewardType::RateAppReward, 0).ok);
}

TEST_F(StoreTest, CoinVideosPayUntilTodaysAreWatched) {
    const auto& config = rules_->GamePlay();
    std::uint32_t gold = Data(key_).Gold;
    // The reward table's length is also the number of videos paid in a day; n is how many were
    // watched before this one, so the first is priced with 0.
    for (std::size_t n = 0; n < config.LookADRewardMoney.size(); ++n) {
        const ResponseWatchVideoReward reply = Call<ResponseWatchVideoReward>(key_, RequestWatchVideoReward{});
        ASSERT_TRUE(reply.ok) << n;
        EXPECT_EQ(reply.coins, CommonUtility::GetVideoRewardCoin(static_cast<int>(n), Data(key_), config));
        gold += reply.coins;
    }
    // One request past the end of the table is refused, and the total below shows that it paid
    // nothing.
    EXPECT_FALSE(Call<ResponseWatchVideoReward>(key_, RequestWatchVideoReward{}).ok);
    EXPECT_EQ(Data(key_).Gold, gold);
}

TEST_F(StoreTest, AnAchievementIsRewardedOnce) {
    const std::uint32_t gold = Data(key_).Gold;
    const ResponseUnlockAchievement first = Call<ResponseUnlockAchievement>(key_, RequestUnlockAchievement{3});
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.index, 3);
    EXPECT_EQ(first.coins, static_cast<std::uint32_t>(rules_->Achievements()[3].RewardCoin));
    EXPECT_FALSE(Call<ResponseUnlockAchievement>(key_, RequestUnlockAchievement{3}).ok);
    // The table's size is the first index past its end, the closest wrong value to a valid one. It
    // must fit in a byte for the request to carry it.
    const auto outside = static_cast<std::uint8_t>(rules_->Achievements().size());
    EXPECT_FALSE(Call<ResponseUnlockAchievement>(key_, RequestUnlockAchievement{outside}).ok);
    // Exactly one entry proves that neither the repeat nor the outside index was recorded.
    EXPECT_EQ(Data(key_).achievements, std::vector<std::uint8_t>{3});
    EXPECT_EQ(Data(key_).Gold, gold + first.coins);
}

} // namespace
} // namespace streetrace::server

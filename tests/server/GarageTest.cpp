// Buying cars, tuning, choosing the car, upgrades, the power split, viewing and naming cars.
#include "tests/server/ServerFixture.h"

#include "game/data/CommonUtility.h"
#include "game/data/TuneType.h"

namespace streetrace::server {
namespace {

using namespace DevAroridi;
using GarageTest = ServerFixture;

// The request sets just the model and the paint; whatever else the car has afterwards was filled
// in by the server from the rules.
TEST_F(GarageTest, ANewCarStartsWithItsStockWheelAndAnOpenTrack) {
    const LoginKey key = Login(Guid(1));
    RequestCreateCar create;
    create.carIndex = 0;
    create.carPaint = CarPaint{10, 20, 30, 255, 40};
    const ResponseCreateCar reply = Call<ResponseCreateCar>(key, create);
    ASSERT_TRUE(reply.ok);
    ASSERT_EQ(reply.playerData.OwnCars.size(), 1u);
    // The reply carries the player as stored after the purchase, so the client need not ask again.
    EXPECT_EQ(reply.playerData, Data(key));
    // The first car becomes the car in use at once; a later one does not, as the test of the
    // second car shows.
    EXPECT_EQ(reply.playerData.LastSelectedCar, 0);
    EXPECT_EQ(reply.playerData.Gold, rules_->GamePlay().InitGold - CommonUtility::GetCarPrice(0));

    const PlayerCarData& car = reply.playerData.OwnCars[0];
    const int stockWheel = rules_->CarModel(0).StockWheel;
    EXPECT_EQ(car.playerCarBaseData.carIndex, 0);
    EXPECT_EQ(car.playerCarBaseData.usedWheel, stockWheel);
    // The whole list is compared, so the stock wheel must be there and no other wheel may be given
    // along with it.
    EXPECT_EQ(car.ownCarParts.wheels, std::vector<std::uint8_t>{static_cast<std::uint8_t>(stockWheel)});
    EXPECT_EQ(car.playerCarBaseData.carPaint, create.carPaint);
    // The request names neither colour, yet both must hold a value on a new car.
    EXPECT_TRUE(car.playerCarBaseData.WheelHubPaint.has_value());
    EXPECT_TRUE(car.playerCarBaseData.UnderLightColor.has_value());
    // Track 0 opens at level 0; the others come with levels.
    EXPECT_EQ(car.OwnedRacingTrack, std::vector<std::uint8_t>{0});
    // The decal group that no level-up unlocks is there from the start.
    EXPECT_EQ(car.ownCarParts.DecalGroups, std::vector<std::uint8_t>{0});
}

TEST_F(GarageTest, CarCreationRefusals) {
    // The player starts with model 0, which the second case asks for again.
    const LoginKey key = PlayerWithCar(1, 0);
    struct Case {
        const char* name;
        std::uint16_t carIndex;
        std::string carName;
    };
    // Valid models run from 0 to size - 1, so size itself is the first index outside the list.
    const Case cases[] = {
        {"model outside the car list", static_cast<std::uint16_t>(rules_->CarList().size()), ""},
        {"model already owned", 0, ""},
        {"gold short of the price", 7, ""},
        {"a name that is no car name", 1, "   "},
    };
    PlayerData before = Data(key);
    // The amount must lie between the two prices. With less, the bad name on model 1 would be
    // refused for lack of gold and the name check would go untested.
    before.Gold = 10000; // enough for model 1, not for model 7
    SetData(key, before);
    // These two checks guard that choice if the configured prices change.
    ASSERT_GE(before.Gold, CommonUtility::GetCarPrice(1));
    ASSERT_LT(before.Gold, CommonUtility::GetCarPrice(7));
    for (const Case& c : cases) {
        RequestCreateCar create;
        create.carIndex = c.carIndex;
        create.name = c.carName;
        EXPECT_FALSE(Call<ResponseCreateCar>(key, create).ok) << c.name;
    }
    EXPECT_EQ(Data(key), before);
}

TEST_F(GarageTest, ASecondCarKeepsTheCarInUse) {
    const LoginKey key = PlayerWithCar(1, 0);
    PlayerData rich = Data(key);
    // The gold is written straight to the store so that the price of model 2 cannot get in the
    // way.
    rich.Gold = 100000;
    SetData(key, rich);
    RequestCreateCar create;
    create.carIndex = 2; // no paint: the model's stock paint
    const ResponseCreateCar reply = Call<ResponseCreateCar>(key, create);
    ASSERT_TRUE(reply.ok);
    ASSERT_EQ(reply.playerData.OwnCars.size(), 2u);
    // Still slot 0: buying adds the car at slot 1 but leaves the choice to the player.
    EXPECT_EQ(reply.playerData.LastSelectedCar, 0);
    EXPECT_EQ(reply.playerData.OwnCars[1].playerCarBaseData.carPaint, rules_->CarModel(2).StockCarPaint);
    EXPECT_EQ(reply.playerData.Gold, 100000 - CommonUtility::GetCarPrice(2));

    // ReplyType gives 0 when nothing comes back, so the effect has to be read from the stored
    // player.
    EXPECT_EQ(ReplyType(key, UseThisCar{1}), 0); // no reply
    EXPECT_EQ(Data(key).LastSelectedCar, 1);
    EXPECT_EQ(ReplyType(key, UseThisCar{2}), 0); // an empty slot changes nothing
    EXPECT_EQ(Data(key).LastSelectedCar, 1);
}

// Builds a tune request paid in gold, as freeByVideo is left untouched. The value travels as JSON
// text whose form depends on the kind of tune, such as an object for a paint, a number for a wheel
// and an array for decals.
RequestTuneCar Tune(TuneType type, std::string json, std::uint8_t slot = 0) {
    RequestTuneCar request;
    request.carSlot = slot;
    request.tuneType = static_cast<std::uint8_t>(type);
    request.tuneValueJson = std::move(json);
    return request;
}

TEST_F(GarageTest, TuningChargesTheTunePriceAndAppliesTheValue) {
    const LoginKey key = PlayerWithCar();
    const std::uint32_t gold = Data(key).Gold;
    // The expected price comes from the same rules the server runs on, so a new price in the
    // configuration does not break the test.
    const std::uint32_t price = CommonUtility::GetTunePrice(0, TuneType::Paint, rules_->GamePlay());
    const ResponseTuneCar paint = Call<ResponseTuneCar>(key, Tune(TuneType::Paint, R"({"R":1,"G":2,"B":3})"));
    ASSERT_TRUE(paint.ok);
    ASSERT_TRUE(paint.car.has_value());
    EXPECT_EQ(paint.gold, gold - price);
    // The JSON gave just R, G and B; the last two values, 255 and 0, are the defaults for what was
    // left out.
    EXPECT_EQ(paint.car->carPaint, (CarPaint{1, 2, 3, 255, 0}));
    // A plain value equals an optional only if the optional is filled and its content matches, so
    // this also shows that the reply and the store agree.
    EXPECT_EQ(Data(key).OwnCars[0].playerCarBaseData, paint.car);

    // Group 0 is owned from the start, so this decal needs no purchase of its group first.
    const ResponseTuneCar decals = Call<ResponseTuneCar>(
        key, Tune(TuneType::Decal, R"([{"DecalGroupIndex":0,"DecalIndex":1,"SizeX":0.5,"SizeY":0.5,"text":"GO"}])"));
    ASSERT_TRUE(decals.ok);
    ASSERT_TRUE(decals.car.has_value());
    ASSERT_EQ(decals.car->carDecal.size(), 1u);
    EXPECT_EQ(decals.car->carDecal[0].text, "GO");
}

TEST_F(GarageTest, TuningRefusals) {
    const LoginKey key = PlayerWithCar();
    std::string tooMany = "[";
    // Adds a comma before each entry but the first, giving an array of 51 decals. All use the
    // owned group 0, so ownership is no reason to refuse them.
    for (int i = 0; i < 51; ++i) tooMany += std::string(i ? "," : "") + R"({"DecalGroupIndex":0})";
    tooMany += "]";
    struct Case {
        const char* name;
        RequestTuneCar request;
    };
    // These requests can all be read, so each gets a reply with ok false. A value of the wrong
    // JSON shape, such as an object for a wheel, is dropped without a reply instead, which the
    // dispatcher test covers.
    const Case cases[] = {
        {"no car at the slot", Tune(TuneType::Paint, R"({"R":1})", 1)},
        {"a wheel not owned", Tune(TuneType::Wheel, "10")},
        {"a spoiler not owned", Tune(TuneType::Spoiler, "1")},
        {"an under-light not owned", Tune(TuneType::UnderLight, "1")},
        {"a null paint", Tune(TuneType::WheelHubPaint, "null")},
        {"the gearbox is not tuned here", Tune(TuneType::IsAT, "1")},
        {"bodies are not tuned", Tune(TuneType::CarBody, "0")},
        {"no such kind", Tune(static_cast<TuneType>(10), "0")},
        {"a decal group not owned", Tune(TuneType::Decal, R"([{"DecalGroupIndex":1}])")},
        {"a picture not in the group", Tune(TuneType::Decal, R"([{"DecalGroupIndex":0,"DecalIndex":99}])")},
        {"more decals than a car carries", Tune(TuneType::Decal, tooMany)},
    };
    const PlayerData before = Data(key);
    for (const Case& c : cases) {
        EXPECT_FALSE(Call<ResponseTuneCar>(key, c.request).ok) << c.name;
    }
    PlayerData poor = before;
    // The gold is taken away only after the table, or the cases above could be refused for lack of
    // gold rather than for their own reason.
    poor.Gold = 0;
    SetData(key, poor);
    EXPECT_FALSE(Call<ResponseTuneCar>(key, Tune(TuneType::Paint, R"({"R":1})")).ok) << "gold short";
    EXPECT_EQ(Data(key), poor);
}

TEST_F(GarageTest, TuningByVideoIsFreeWhileTodaysVideosLast) {
    const LoginKey key = PlayerWithCar();
    const std::uint32_t gold = Data(key).Gold;
    RequestTuneCar request = Tune(TuneType::Paint, R"({"R":9})");
    request.freeByVideo = true;
    // The allowance is per day and comes from the configuration, so the loop uses up exactly what
    // the rules grant.
    const int allowed = rules_->GamePlay().MaxCountAdForTuning;
    for (int i = 0; i < allowed; ++i) EXPECT_TRUE(Call<ResponseTuneCar>(key, request).ok) << i;
    // One request past the allowance is refused outright; it does not fall back to charging gold,
    // though the request is otherwise the same.
    EXPECT_FALSE(Call<ResponseTuneCar>(key, request).ok);
    EXPECT_EQ(Data(key).Gold, gold);
    // The refused request must not be counted, so the counter stops at the allowance.
    EXPECT_EQ(Counters(key).LookADNumberTodayForTuning, allowed);
}

TEST_F(GarageTest, UpgradesFollowTheLevelAndTheFirstStepIsFree) {
    const LoginKey key = PlayerWithCar();
    // Level 0 allows no step.
    EXPECT_FALSE(Call<ResponseUpgradeCar>(key, RequestUpgradeCar{0, true}).ok);

    PlayerData levelled = Data(key);
    // The level caps the total number of steps, so level 3 leaves room for exactly three. It is
    // set directly because earning it would take races.
    levelled.OwnCars[0].playerCarBaseData.GhostLevel = 3;
    levelled.Gold = 10000;
    SetData(key, levelled);
    const ResponseUpgradeCar first = Call<ResponseUpgradeCar>(key, RequestUpgradeCar{0, true});
    ASSERT_TRUE(first.ok);
    ASSERT_TRUE(first.car.has_value());
    EXPECT_EQ(first.gold, levelled.Gold); // the tutorial's step
    // The first field counts all steps and the second those put into power. The flag in the
    // request chooses: true raises both, false raises just the total, as the second upgrade shows.
    EXPECT_EQ(first.car->PowerAndHandleLevel, 1);
    EXPECT_EQ(first.car->PowerDistLevel, 1);

    const ResponseUpgradeCar second = Call<ResponseUpgradeCar>(key, RequestUpgradeCar{0, false});
    ASSERT_TRUE(second.ok);
    ASSERT_TRUE(second.car.has_value());
    // The price depends on the steps already taken, here 1, and not on the step being bought.
    EXPECT_EQ(second.gold, levelled.Gold - CommonUtility::GetCarUpgradeMoney(1, rules_->GamePlay()));
    EXPECT_EQ(second.car->PowerAndHandleLevel, 2);
    EXPECT_EQ(second.car->PowerDistLevel, 1);

    // This is the third step, which brings the car to its cap, so the next call fails for the
    // level and not for the gold.
    EXPECT_TRUE(Call<ResponseUpgradeCar>(key, RequestUpgradeCar{0, true}).ok);
    EXPECT_FALSE(Call<ResponseUpgradeCar>(key, RequestUpgradeCar{0, true}).ok); // steps used up at level 3
    EXPECT_FALSE(Call<ResponseUpgradeCar>(key, RequestUpgradeCar{1, true}).ok); // no car
}

TEST_F(GarageTest, ThePowerSplitStaysWithinTheStepsAndTheDifference) {
    const LoginKey key = PlayerWithCar();
    PlayerData data = Data(key);
    // A level of 20 is well above the 10 steps set below, so the car is in a state that upgrades
    // could have reached.
    data.OwnCars[0].playerCarBaseData.GhostLevel = 20;
    data.OwnCars[0].playerCarBaseData.PowerAndHandleLevel = 10;
    data.OwnCars[0].playerCarBaseData.PowerDistLevel = 5;
    SetData(key, data);
    const int difference = rules_->PowerAndHandle().MaxPowerHandleDifference;
    struct Case {
        std::uint8_t power;
        bool ok;
    };
    // 10 steps: power p and handling 10 - p may differ by at most the configured difference.
    const Case cases[] = {
        {5, true},
        {static_cast<std::uint8_t>((10 + difference) / 2), true},
        {static_cast<std::uint8_t>((10 + difference) / 2 + 1), false},
        {11, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call<ResponseTuneEngine>(key, RequestTuneEngine{0, c.power, true}).ok, c.ok) << int(c.power);
    }
    // The order of the cases matters: the second is the last one accepted, and the two refusals
    // after it must leave its value in place.
    EXPECT_EQ(Data(key).OwnCars[0].playerCarBaseData.PowerDistLevel, (10 + difference) / 2);
    EXPECT_TRUE(Data(key).OwnCars[0].playerCarBaseData.IsAT);
}

TEST_F(GarageTest, CarViewsAndNames) {
    SeedBots();
    const LoginKey key = PlayerWithCar();
    const auto bot = store_->FindPlayerByIdentity(AccountHandlers::BotPlatform, BotSeeder::Identity(0));
    // A car can be viewed by a player who does not own it, so the request names the owner and the
    // slot separately from the key.
    const ResponseCarBaseData botCar = Call<ResponseCarBaseData>(key, RequestCarBaseData{*bot, 0});
    ASSERT_TRUE(botCar.car.has_value());
    EXPECT_FALSE(botCar.car->playerName.empty());
    // A missing slot or player still gets a reply, just without a car; it is not treated as a key
    // error.
    EXPECT_FALSE(Call<ResponseCarBaseData>(key, RequestCarBaseData{*bot, 1}).car.has_value());
    EXPECT_FALSE(Call<ResponseCarBaseData>(key, RequestCarBaseData{999999, 0}).car.has_value());

    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // Length is counted in UTF-16 units, neither bytes nor characters. The lone byte in the last
    // case opens a two-byte UTF-8 sequence that never finishes.
    const Case cases[] = {
        {"plain", "Blue Comet", true},
        {"30 units", std::string(30, 'a'), true},
        {"31 units", std::string(31, 'a'), false},
        {"15 characters outside the BMP are 30 units",
         [] {
             // The lambda is called on the spot, so the repeated text can be built inside the
             // table.
             std::string s;
             // These four bytes are one character and take two UTF-16 units, so 15 of them reach
             // the limit of 30 with 60 bytes.
             for (int i = 0; i < 15; ++i) s += "\xF0\x9F\x9A\x97";
             return s;
         }(),
         true},
        {"30 CJK characters",
         [] {
             std::string s;
             // Three bytes make one character and one unit here, so 30 of them are 90 bytes and
             // still fit; a limit in bytes would refuse this name.
             for (int i = 0; i < 30; ++i) s += "\xE8\xBD\xA6";
             return s;
         }(),
         true},
        {"empty", "", false},
        {"only spaces", "   ", false},
        {"control character", "a\tb", false},
        {"rich-text markup", "<b>me</b>", false},
        {"not UTF-8", "\xC3", false},
    };
    for (const Case& c : cases) {
        const ResponseSetCarName reply = Call<ResponseSetCarName>(key, RequestSetCarName{0, c.text});
        EXPECT_EQ(reply.ok, c.ok) << c.name;
        if (c.ok) {
            // An accepted name comes back exactly as sent, with the space inside it kept.
            EXPECT_EQ(reply.name, c.text) << c.name;
        }
    }
    // The name itself is valid, so the refusal comes from slot 1 being empty.
    EXPECT_FALSE(Call<ResponseSetCarName>(key, RequestSetCarName{1, "Nobody"}).ok);
}

} // namespace
} // namespace streetrace::server

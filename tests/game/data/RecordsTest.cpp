/*
 * Checks the JSON form of the game's data records and the values computed from them. Reading
 * starts from a record's own defaults, so the tests cover what missing keys, nulls and partly
 * filled nested records turn into. Writing is checked through key names, map keys and copies that
 * must compare equal. The last group feeds small hand-made models to the calculation methods and
 * compares sums worked out by hand.
 */
#include "game/data/AchievementInfo.h"
#include "game/data/CarBaseData.h"
#include "game/data/CarData.h"
#include "game/data/CarLevelUpData.h"
#include "game/data/CarMaterial.h"
#include "game/data/CarNetColor.h"
#include "game/data/CarPowerAndHandleConfig.h"
#include "game/data/DailyRewardExpCoin.h"
#include "game/data/DecalGroup.h"
#include "game/data/ExhaustFire.h"
#include "game/data/GameCost.h"
#include "game/data/GameReward.h"
#include "game/data/GhostLevelUpData.h"
#include "game/data/GhostTimeRecord.h"
#include "game/data/GhostTrackRecordsAndItem.h"
#include "game/data/InformationData.h"
#include "game/data/MedalRankingItem.h"
#include "game/data/Money.h"
#include "game/data/NPCCarData.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerInfoItem.h"
#include "game/data/PlayerLoginData.h"
#include "game/data/ServerPlayerBackground.h"
#include "game/data/SoundConfig.h"
#include "game/data/StartGameServerData.h"
#include "game/data/StoryAdditionalReward.h"
#include "game/data/StoryData.h"
#include "game/data/WheelConfig.h"

#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace DevAroridi;
using engine::FromJson;
using engine::ToJson;

namespace {

// Turns a thrown exception into its message, so that a test can check both that reading failed and
// which field the message names.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// The keys of a record's JSON form, in declaration order.
template <class T>
std::vector<std::string> KeysOf() {
    // The ordered variant keeps keys as they stand in the text. Plain nlohmann::json would sort
    // them by name, and the comparison of declaration order would be lost.
    const nlohmann::ordered_json tree = nlohmann::ordered_json::parse(ToJson(T{}));
    std::vector<std::string> keys;
    for (auto it = tree.begin(); it != tree.end(); ++it) keys.push_back(it.key());
    return keys;
}

} // namespace

// ---- Defaults -----------------------------------------------------------------------------

TEST(RecordDefaults, NonZeroDefaultsSurviveMissingKeys) {
    // Zero would be a wrong reading for these fields: alpha 0 instead of 255, team 0 instead of
    // -1, a best time of 0 instead of -1. An empty object must therefore leave the record's own
    // initial values in place.
    EXPECT_EQ(FromJson<CarPaint>("{}").A, 255);
    EXPECT_EQ(FromJson<PlayerData>("{}").PlayerTeam, -1);
    EXPECT_EQ(FromJson<PlayerTrackRecord>("{}").bestUsedTime, -1.0f);
    EXPECT_EQ(FromJson<SoundConfig>(R"({"path": "Sound/x", "volume": 0.5})").repeatCount, 1);

    // Two of the fields are given, so the three values checked below can come only from the
    // record's defaults.
    const DecalGroup group = FromJson<DecalGroup>(R"({"GroupIndex": 2, "DecalList": ["a", "b"]})");
    EXPECT_TRUE(group.CanColor);
    EXPECT_FALSE(group.UseGroupAspect);
    EXPECT_EQ(group.GroupAspect, 1.0f);

    // Given keys still win over the defaults.
    EXPECT_FALSE(FromJson<DecalGroup>(R"({"CanColor": false})").CanColor);
    EXPECT_EQ(FromJson<PlayerData>(R"({"PlayerTeam": 3})").PlayerTeam, 3);
}

TEST(RecordDefaults, PaintGivenOnlyAsColourIsOpaqueAndNotMetallic) {
    const CarPaint paint = FromJson<CarPaint>(R"({"R": 10, "G": 20, "B": 30})");
    // The order in the braces is R, G, B, A, Metallic. The missing A becomes 255 while the missing
    // Metallic stays 0.
    EXPECT_EQ(paint, (CarPaint{10, 20, 30, 255, 0}));
}

TEST(RecordDefaults, NestedRecordsAndListEntriesGetTheirDefaults) {
    // The stock paint of a model whose file omits it, and records deep inside lists and maps.
    EXPECT_EQ(FromJson<CarData>("{}").StockCarPaint.A, 255);
    // A partly given paint is filled in on top of the defaults: R becomes 1 and A keeps 255.
    // Supplying one channel must not reset the others to zero.
    EXPECT_EQ(FromJson<CarData>(R"({"StockCarPaint": {"R": 1}})").StockCarPaint.A, 255);

    // The map entry "3" and the decal are empty objects, so their values come from defaults
    // applied at each depth, inside a map within a list as well as in a list within a nested
    // record.
    const PlayerData player = FromJson<PlayerData>(
        R"({"OwnCars": [{"PlayerTrackRecordMap": {"3": {}}, "playerCarBaseData": {"carDecal": [{}]}}]})");
    ASSERT_EQ(player.OwnCars.size(), 1u);
    EXPECT_EQ(player.OwnCars[0].PlayerTrackRecordMap.at(3).bestUsedTime, -1.0f);
    EXPECT_EQ(player.OwnCars[0].playerCarBaseData.carDecal.at(0).paint.A, 255);
    EXPECT_EQ(FromJson<std::vector<DecalGroup>>("[{}, {}]").at(1).GroupAspect, 1.0f);
}

// ---- Null and absent values --------------------------------------------------------------

TEST(RecordNulls, NullListsAndTextsReadAsEmpty) {
    // Null and a missing key give the same result for a list. Readers can loop over these lists
    // without asking whether the key was there.
    const PlayerData player = FromJson<PlayerData>(R"({"achievements": null, "OwnCars": null, "FriendsList": null})");
    EXPECT_TRUE(player.achievements.empty());
    EXPECT_TRUE(player.OwnCars.empty());
    EXPECT_TRUE(FromJson<PlayerData>("{}").achievements.empty());

    const CarBaseData car = FromJson<CarBaseData>(R"({"playerName": null, "carDecal": null})");
    EXPECT_EQ(car.playerName, "");
    EXPECT_TRUE(car.carDecal.empty());
    EXPECT_EQ(FromJson<CarDecal>(R"({"text": null})").text, "");
}

TEST(RecordNulls, PaintsOfACarMayBeAbsent) {
    // For these paints null means absent, which differs from a paint with default channels. Code
    // must test the paint before it dereferences it.
    const CarBaseData absent = FromJson<CarBaseData>(R"({"carPaint": null, "WheelHubPaint": null})");
    EXPECT_FALSE(absent.carPaint);
    EXPECT_FALSE(absent.WheelHubPaint);
    EXPECT_FALSE(absent.UnderLightColor); // missing key

    // Once the object is there, the usual paint defaults apply to the channels it omits: G and B
    // become 0 and A becomes 255.
    const CarBaseData present = FromJson<CarBaseData>(R"({"WheelHubPaint": {"R": 50, "Metallic": 180}})");
    ASSERT_TRUE(present.WheelHubPaint);
    EXPECT_EQ(*present.WheelHubPaint, (CarPaint{50, 0, 0, 255, 180}));

    // Written as null and read back as absent; a present paint comes back equal.
    CarBaseData car;
    car.UnderLightColor = CarPaint{1, 2, 3, 4, 5};
    const auto tree = nlohmann::json::parse(ToJson(car));
    // An absent paint keeps its key with an explicit null; at() would throw if the writer left the
    // key out.
    EXPECT_TRUE(tree.at("carPaint").is_null());
    EXPECT_EQ(FromJson<CarBaseData>(ToJson(car)), car);
}

TEST(RecordNulls, NullNestedRecordReadsAsTheDefaultRecord) {
    // Unlike the paints above, these nested records have no absent state, so null has to collapse
    // into a default record.
    const PlayerCarData car = FromJson<PlayerCarData>(R"({"playerCarBaseData": null, "ownCarParts": null})");
    EXPECT_EQ(car.playerCarBaseData, CarBaseData{});
    EXPECT_EQ(car.ownCarParts, OwnedCarParts{});
}

TEST(RecordNulls, ABadAbsentablePaintNamesItsField) {
    // The wrong value sits one level down, yet the message has to name the outer record and field
    // as well as the channel. The outer path contains no capital R, so the second search is not
    // met by that path.
    const std::string error = ErrorOf([] { FromJson<CarBaseData>(R"({"WheelHubPaint": {"R": "red"}})"); });
    EXPECT_NE(error.find("CarBaseData.WheelHubPaint"), std::string::npos) << error;
    EXPECT_NE(error.find("R"), std::string::npos) << error;
    // A number where a paint object is expected fails too; null is the accepted way to say that
    // there is none.
    EXPECT_NE(ErrorOf([] { FromJson<CarBaseData>(R"({"carPaint": 7})"); }), "");
}

// ---- Maps keyed by track number ----------------------------------------------------------

TEST(RecordMaps, TrackNumberKeysAreDecimalText) {
    PlayerCarData car;
    // 61.25 has an exact binary form, so the stored float and the double literal compare equal
    // without a tolerance.
    car.PlayerTrackRecordMap[12].bestUsedTime = 61.25f;
    // 65535 is the largest track number accepted as a key; the next test shows 65536 being
    // refused.
    car.SceneGhostTrackRecordsMap[65535].usedTime = 1;
    const auto tree = nlohmann::json::parse(ToJson(car));
    EXPECT_EQ(tree.at("PlayerTrackRecordMap").at("12").at("bestUsedTime"), 61.25);
    EXPECT_TRUE(tree.at("SceneGhostTrackRecordsMap").contains("65535"));

    // Listing a track with an empty object still creates its entry. Track 12 exists with the
    // default time of -1, which is not the same as a track missing from the map.
    const auto read = FromJson<PlayerCarData>(R"({"PlayerTrackRecordMap": {"3": {"bestUsedTime": 40.5}, "12": {}}})");
    EXPECT_EQ(read.PlayerTrackRecordMap.at(3).bestUsedTime, 40.5f);
    EXPECT_EQ(read.PlayerTrackRecordMap.at(12).bestUsedTime, -1.0f);
}

TEST(RecordMaps, KeysThatAreNotTrackNumbersAreErrors) {
    // Keys must be plain decimal digits within 0 to 65535. The list covers letters, a sign, a
    // value one too high, a decimal part and a leading blank, none of which may be trimmed,
    // wrapped or cut down to a valid number.
    for (const char* key : {"x", "-1", "65536", "3.0", " 3", ""}) {
        const std::string json = std::string(R"({"PlayerTrackRecordMap": {")") + key + R"(": {}}})";
        EXPECT_NE(ErrorOf([&] { FromJson<PlayerCarData>(json); }), "") << "key '" << key << "'";
    }
}

// ---- Round trip ------------------------------------------------------------------------

TEST(RecordRoundTrip, PlayerDataCopiesExactlyAndIndependently) {
    PlayerData player;
    // 4000000000 is above 2147483647, so it would not survive a signed 32-bit step on the way.
    player.Gold = 4000000000u;
    player.achievements = {0, 8, 3};
    PlayerCarData& car = player.OwnCars.emplace_back();
    car.playerCarBaseData.carIndex = 3;
    // Text outside ASCII and embedded quotes must come through the copy unchanged.
    car.playerCarBaseData.playerName = "车 \"one\"";
    car.playerCarBaseData.carPaint = CarPaint{200, 1, 2, 255, 9};
    CarDecal decal;
    decal.DecalIndex = 300;
    // These values mix tiny, large and fractional floats. Equality below is exact, so rounding to
    // a few digits anywhere in the copy would show.
    decal.Pos = {0.1f, -1e-7f, 123456.78f};
    decal.DecalRot = {0.70710677f, 0, 0, 0.70710677f};
    // The smallest and largest positive floats mark the ends of the range: the first must not
    // become zero and the second must not overflow to infinity.
    decal.Angle = std::numeric_limits<float>::denorm_min();
    decal.SizeX = std::numeric_limits<float>::max();
    decal.text = "GO";
    car.playerCarBaseData.carDecal = {decal};
    car.StraightWinCount = -7;
    car.PlayerTrackRecordMap[12].bestUsedTime = 83.456f;
    // A paint with default channels is still present. The copy must not turn it into an absent
    // one, or the records would differ.
    car.SceneGhostTrackRecordsMap[2].ghostCarBaseData.UnderLightColor = CarPaint{};
    car.Events.push_back({1, 42, 2, "rival", true, 15, 4321});

    PlayerData copy = engine::DeepCopy(player);
    EXPECT_EQ(copy, player);
    // The edits reach a list entry inside nested records and a paint held as an optional value.
    // The source must keep 0.1 and 200, so the two records may share no storage at these places.
    copy.OwnCars[0].playerCarBaseData.carDecal[0].Pos.x = 5;
    copy.OwnCars[0].playerCarBaseData.carPaint->R = 0;
    EXPECT_EQ(player.OwnCars[0].playerCarBaseData.carDecal[0].Pos.x, 0.1f);
    EXPECT_EQ(player.OwnCars[0].playerCarBaseData.carPaint->R, 200);
}

// ---- Field names as the files and the server write them ----------------------------------

TEST(RecordKeys, KeysAreTheDeclaredFieldNames) {
    using Keys = std::vector<std::string>;
    // Both names and order are compared. Spellings such as TruboLeak, usedSpoilder or
    // wheelSpringDampler belong to the format: renaming the field changes the key, and existing
    // data no longer matches it.
    EXPECT_EQ(KeysOf<CarSoundData>(),
              (Keys{"Engine", "engineVolume", "enginePitch", "Crash", "ShiftGear", "shiftVolume", "Turbo",
                    "turboParams", "TruboLeak", "truboLeakVolume", "WhooshSound", "WhooshParams"}));
    EXPECT_EQ(KeysOf<CarBaseData>(),
              (Keys{"carIndex", "GhostLevel", "IsAT", "carPaint", "PowerAndHandleLevel", "PowerDistLevel", "usedBody",
                    "usedWheel", "usedSpoiler", "usedHood", "usedUnderLight", "playerName", "carDecal", "UsedTitleID",
                    "WheelHubPaint", "UnderLightColor", "MedalCount"}));
    EXPECT_EQ(KeysOf<PlayerCarData>(), (Keys{"playerCarBaseData", "NextGhostLevelEXP", "OwnedTitleIDs", "ownCarParts",
                                             "DriveTotalDistance", "StraightWinCount", "SceneGhostTrackRecordsMap",
                                             "PlayerTrackRecordMap", "OwnedRacingTrack", "Events"}));
    EXPECT_EQ(KeysOf<ServerPlayerBackground>(),
              (Keys{"RecoverDayOfYear", "LookADRewardToday", "LookADDoubleExpNumber", "LookADNumberTodayForTuning",
                    "LookAdNumberTodayForRacing", "ShareNumberToday", "BuyFuelCountToday", "ErrorCount", "HaveRateAPP",
                    "HaveLikeUs", "HaveRemoveADS", "PlayerDataChanged"}));
    EXPECT_EQ(KeysOf<NPCCarData>(),
              (Keys{"Describe", "NPCCarModelName", "Mass", "MaxTorque", "MaxSpeed", "forwardFriction",
                    "sidewayFriction", "wheelRadius", "wheelSpring", "wheelSpringDampler", "wheelSuspensionDistance",
                    "AntiRollForce", "CanOvertake", "BeepSound"}));
    EXPECT_EQ(KeysOf<StoryRival>(), (Keys{"carIndex", "LevelPercent", "AIType", "materialIndex", "usedBody",
                                          "usedWheel", "usedSpoilder", "rivalName", "startDistance"}));
    // This record contributes no keys to its JSON form, so nothing stored in it would survive
    // being written and read back.
    EXPECT_EQ(KeysOf<GhostTimeRecord>(), Keys{});
}

// ---- Derived values --------------------------------------------------------------------

namespace {

CarData TestModel() {
    CarData model;
    // The part types order their numbers differently. A body starts with mass, then air resistance
    // and down force; spoilers and hoods start with resistance and down force and put mass third.
    model.BodyPartsConfig = {{1000, 0.30f, 0.10f, "Body0"}, {1100, 0.25f, 0.20f, "Body1"}};
    model.SpoilerPartsConfig = {{0, 0, 0, "Spoiler0", false}, {0.02f, 0.05f, 15, "Spoiler1", true}};
    model.HoodPartsConfig = {{0, 0, 2, "Hood0"}, {-0.01f, 0.01f, 8, "Hood1"}};
    model.MainGears = 3.5f;
    model.Gears = {3.2f, 2.1f, 1.4f, 1.0f};
    model.ReverseGear = -3.0f;
    // The first entry adds to forward friction, the second to sideways friction.
    model.AdditionFrictions = {0.1f, 0.2f};
    return model;
}

} // namespace

TEST(DerivedValues, MassAirResistanceAndDownForceSumTheChosenParts) {
    const CarData model = TestModel();
    struct Case {
        int body, spoiler, hood;
        float mass, resistance, downForce;
    };
    // Mass for parts 1, 1, 1 is 1100 + 15 + 8 = 1123. In the last case the model has no body 2, so
    // the mass is just the 0 of the spoiler and the 8 of the hood.
    const Case cases[] = {
        {0, 0, 0, 1002, 0.30f, 0.10f},
        {1, 1, 1, 1123, 0.25f + 0.02f + -0.01f, 0.20f + 0.05f + 0.01f},
        {0, 1, 0, 1017, 0.30f + 0.02f + 0.0f, 0.10f + 0.05f + 0.0f},
        // A part the model lacks counts as nothing instead of reading past the list.
        {0, 5, 0, 1002, 0.30f, 0.10f},
        {2, 0, 1, 8, -0.01f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "body " << c.body << " spoiler " << c.spoiler << " hood " << c.hood);
        EXPECT_FLOAT_EQ(model.GetCarMass(c.body, c.spoiler, c.hood), c.mass);
        EXPECT_FLOAT_EQ(model.GetAirResistance(c.body, c.spoiler, c.hood), c.resistance);
        EXPECT_FLOAT_EQ(model.GetAirDownForce(c.body, c.spoiler, c.hood), c.downForce);
    }

    // The overloads that take a car must pick the same parts from its used indices: body 1,
    // spoiler 0 and hood 1 give 1100 + 0 + 8 = 1108.
    CarBaseData car;
    car.usedBody = 1;
    car.usedSpoiler = 0;
    car.usedHood = 1;
    EXPECT_FLOAT_EQ(model.GetCarMass(car), 1108);
    EXPECT_FLOAT_EQ(model.GetAirResistance(car), 0.25f - 0.01f);
    EXPECT_FLOAT_EQ(model.GetAirDownForce(car), 0.21f);
}

TEST(DerivedValues, GearRatiosAreMultipliedByTheFinalDrive) {
    const CarData model = TestModel();
    const std::vector<float> ratios = model.GetFinalGears();
    ASSERT_EQ(ratios.size(), 4u);
    // Exact equality holds because both sides do the same float multiplication; the first ratio is
    // 3.5 times 3.2, about 11.2.
    for (size_t i = 0; i < ratios.size(); ++i) EXPECT_EQ(ratios[i], 3.5f * model.Gears[i]) << i;
    EXPECT_EQ(model.GetReverseFinalGear(), -10.5f);
    EXPECT_TRUE(CarData{}.GetFinalGears().empty());
}

TEST(DerivedValues, PowerIsTheBasePlusTheFirstPowerSteps) {
    CarPowerAndHandleConfig config;
    config.CarBasePower = 100;
    config.DeltaPowers = {10, 20, 30};
    // The level is the number of steps added: level 2 gives 100 + 10 + 20 = 130. Level 7 stops at
    // the three steps there are, and -1 adds none, so a level outside the list never indexes past
    // it.
    const std::pair<int, int> cases[] = {{0, 100}, {1, 110}, {2, 130}, {3, 160}, {7, 160}, {-1, 100}};
    for (const auto& [level, power] : cases) EXPECT_EQ(config.GetCarPower(level), power) << "level " << level;

    CarBaseData car;
    car.PowerDistLevel = 2;
    EXPECT_EQ(config.GetCarPower(car), 130);
}

TEST(DerivedValues, FrictionSumsModelWheelAndUpgradeSteps) {
    const CarData model = TestModel();
    WheelConfig wheel;
    wheel.WheelForwardFriction = 1.0f;
    wheel.WheelSidewayFriction = 1.5f;
    CarPowerAndHandleConfig config;
    config.HandleDeltaForwardFriction = 0.05f;
    config.HandleDeltaSidewayFriction = 0.07f;
    config.PowerDeltaForwardFriction = 0.01f;
    config.PowerDeltaSidewayFriction = 0.02f;

    struct Case {
        int powerAndHandle, power;
        float forward, sideways;
    };
    // The first level is the total of upgrades and the second the part spent on power; the rest
    // went to handling. Levels 5 and 2 mean three handling and two power steps, so forward
    // friction is 0.1 + 1.0 + 0.15 + 0.02 = 1.27. With 4 and 4 no handling step remains.
    const Case cases[] = {
        {0, 0, 0.1f + 1.0f, 0.2f + 1.5f},
        {5, 2, 0.1f + 1.0f + 3 * 0.05f + 2 * 0.01f, 0.2f + 1.5f + 3 * 0.07f + 2 * 0.02f},
        {4, 4, 0.1f + 1.0f + 4 * 0.01f, 0.2f + 1.5f + 4 * 0.02f},
        {3, 0, 0.1f + 1.0f + 3 * 0.05f, 0.2f + 1.5f + 3 * 0.07f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "levels " << c.powerAndHandle << "/" << c.power);
        EXPECT_FLOAT_EQ(config.GetForwardFriction(model, wheel, c.powerAndHandle, c.power), c.forward);
        EXPECT_FLOAT_EQ(config.GetSidewayFriction(model, wheel, c.powerAndHandle, c.power), c.sideways);
    }

    // A model without its friction additions adds nothing for them.
    EXPECT_FLOAT_EQ(config.GetSidewayFriction(CarData{}, wheel, 1, 0), 1.5f + 0.07f);

    // The overloads that take a car read both levels from it and must agree with the explicit call
    // for 5 and 2.
    CarBaseData car;
    car.PowerAndHandleLevel = 5;
    car.PowerDistLevel = 2;
    EXPECT_FLOAT_EQ(config.GetForwardFriction(model, wheel, car), cases[1].forward);
    EXPECT_FLOAT_EQ(config.GetSidewayFriction(model, wheel, car), cases[1].sideways);
}

TEST(DerivedValues, TrafficCarTorqueAndTopSpeed) {
    NPCCarData npc;
    npc.Mass = 1200;
    npc.MaxSpeed = 90;
    // The expected torque is 1.5 times the mass of 1200. The speed is converted from kilometres
    // per hour: 90 / 3.6 = 25.
    EXPECT_FLOAT_EQ(npc.GetDriveTorque(), 1800);
    EXPECT_FLOAT_EQ(npc.GetMaxSpeedMetresPerSecond(), 25);
}

TEST(DerivedValues, RewardTypeOfAReward) {
    // The record stores the type as the plain number 11, and the getter turns it into the enum
    // value.
    const GameReward reward = FromJson<GameReward>(R"({"index": 4, "RewardType": 11, "RewardParam": 2})");
    EXPECT_EQ(reward.GetRewardType(), RewardType::DecalGroup);
}

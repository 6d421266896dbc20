#include "tests/game/content/ContentFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace DevAroridi;

namespace {

constexpr float kGravity = 9.81f;

// Forward speed in km/h at an engine speed in a gear, as the drivetrain converts it (with 6.28).
float SpeedKmh(const CarData& car, float rpm, size_t gear) {
    const float wheelRpm = rpm / (car.MainGears * car.Gears[gear]);
    return wheelRpm * car.WheelRadius * 6.28f / 60 * 3.6f;
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

TEST_F(ContentTest, CarCatalogueNumbersEachModelByItsPositionAndRisesInPrice) {
    const auto& list = Configs().GetCarListConfig();
    ASSERT_GE(list.size(), 6u);
    std::set<std::string> files, names;
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].carConfigName);
        EXPECT_EQ(list[i].carIndex, static_cast<int32_t>(i)); // the dealer lists models by this field
        EXPECT_TRUE(files.insert(list[i].carConfigName).second);
        EXPECT_FALSE(list[i].carName.empty());
        EXPECT_TRUE(names.insert(list[i].carName).second);
        EXPECT_GT(list[i].price, 0);
        if (i > 0) {
            EXPECT_GT(list[i].price, list[i - 1].price);
        }
    }
}

// Engine range and gearbox as the automatic gearbox of the drivetrain uses them.
TEST_F(ContentTest, EveryModelHasAGearboxTheAutomaticCanDrive) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        SCOPED_TRACE(item.carConfigName);
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        ASSERT_GE(car.Gears.size(), 3u); // the rolling start puts the car in third gear
        EXPECT_GT(car.MainGears, 0);
        EXPECT_GT(car.ReverseGear, 0);
        for (size_t g = 0; g < car.Gears.size(); ++g) {
            EXPECT_GT(car.Gears[g], 0);
            if (g > 0) {
                EXPECT_LT(car.Gears[g], car.Gears[g - 1]) << "gear " << g + 1;
            }
        }
        EXPECT_GT(car.IdleRPM, 0);
        EXPECT_LT(car.IdleRPM, car.DecGearRPM);
        EXPECT_LT(car.DecGearRPM, car.MaxNormalRPM);
        EXPECT_LT(car.MaxNormalRPM, car.MaxEngineRPM);
        // An up-shift at MaxNormalRPM lands above the down-shift speed, so the box does not hunt.
        for (size_t g = 0; g + 1 < car.Gears.size(); ++g)
            EXPECT_GT(car.MaxNormalRPM * car.Gears[g + 1] / car.Gears[g], car.DecGearRPM) << "gear " << g + 1;
        // First gear pulls away and tops out at town speed; top gear allows motorway speeds.
        EXPECT_GE(SpeedKmh(car, car.MaxNormalRPM, 0), 40);
        EXPECT_LE(SpeedKmh(car, car.MaxNormalRPM, 0), 120);
        EXPECT_GE(SpeedKmh(car, car.MaxEngineRPM, car.Gears.size() - 1), 200);
        EXPECT_GE(car.DriveType, 0);
        EXPECT_LE(car.DriveType, 2);
    }
}

TEST_F(ContentTest, EveryModelHasPlausibleChassisFigures) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        SCOPED_TRACE(item.carConfigName);
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        // Every part list holds at least the stock part, read by a new car's part index 0.
        ASSERT_FALSE(car.BodyPartsConfig.empty());
        ASSERT_FALSE(car.SpoilerPartsConfig.empty());
        ASSERT_FALSE(car.HoodPartsConfig.empty());
        for (size_t b = 0; b < car.BodyPartsConfig.size(); ++b)
            for (size_t s = 0; s < car.SpoilerPartsConfig.size(); ++s)
                for (size_t h = 0; h < car.HoodPartsConfig.size(); ++h) {
                    const int bi = static_cast<int>(b), si = static_cast<int>(s), hi = static_cast<int>(h);
                    const float mass = car.GetCarMass(bi, si, hi);
                    EXPECT_GE(mass, 900) << b << s << h;
                    EXPECT_LE(mass, 2200) << b << s << h;
                    EXPECT_GT(car.GetAirResistance(bi, si, hi), 0) << b << s << h;
                    EXPECT_GE(car.GetAirDownForce(bi, si, hi), 0) << b << s << h;
                }
        const float mass = car.GetCarMass(0, 0, 0);
        EXPECT_GT(car.WheelRadius, 0.25f);
        EXPECT_LT(car.WheelRadius, 0.45f);
        // The springs carry the car at rest within the travel, damped below critical.
        const float wheelLoad = mass * kGravity / 4;
        EXPECT_GT(car.SuspensionDistance, 0);
        EXPECT_LT(wheelLoad / car.Spring, car.SuspensionDistance);
        const float dampingRatio = car.SpringDamper / (2 * std::sqrt(car.Spring * mass / 4));
        EXPECT_GT(dampingRatio, 0.3f);
        EXPECT_LT(dampingRatio, 1.0f);
        // Full brakes (each front wheel gets the front share, each rear wheel the rest) stop the
        // car at roughly one g.
        EXPECT_GT(car.BrakeFrontPercentage, 0.5f);
        EXPECT_LT(car.BrakeFrontPercentage, 0.8f);
        const float brakeDeceleration = 2 * car.BrakeTorque / car.WheelRadius / mass;
        EXPECT_GT(brakeDeceleration, 0.8f * kGravity);
        EXPECT_LT(brakeDeceleration, 2.0f * kGravity);
        // Turn rate min(k2 + k0 sqrt(speed), k1) rises with speed up to its cap.
        ASSERT_EQ(car.SteerFactors.size(), 3u);
        EXPECT_GT(car.SteerFactors[0], 0);
        EXPECT_GT(car.SteerFactors[2], 0);
        EXPECT_GT(car.SteerFactors[1], car.SteerFactors[2]);
        EXPECT_GE(car.MaxSteerAngle, 10);
        EXPECT_LE(car.MaxSteerAngle, 40);
        EXPECT_GT(car.TorquePowerRatio, 0);
        EXPECT_GT(car.CarCameraHeightOffset, 0);
        EXPECT_GT(car.CarCameraFollowDistance, 0);
        EXPECT_EQ(car.StockCarPaint.A, 255);
    }
}

TEST_F(ContentTest, EveryModelHasACompleteSoundSet) {
    for (const CarItem& item : Configs().GetCarListConfig()) {
        SCOPED_TRACE(item.carConfigName);
        const CarSoundData& sound = Configs().GetCarConfig(item.carConfigName).carSound;
        EXPECT_FALSE(sound.Engine.empty());
        ASSERT_GE(sound.engineVolume.size(), 4u); // entries 0 to 3 are read
        ASSERT_GE(sound.enginePitch.size(), 3u);  // entry 2 is read
        ASSERT_GE(sound.turboParams.size(), 4u);
        EXPECT_GT(sound.engineVolume[0], 0);
        EXPECT_LE(sound.engineVolume[0], 1);
        EXPECT_GT(sound.enginePitch[2], 0);
        EXPECT_FALSE(sound.Turbo.empty());
        EXPECT_FALSE(sound.TruboLeak.empty());
        EXPECT_FALSE(sound.WhooshSound.empty());
        EXPECT_GE(sound.truboLeakVolume, 0);
        EXPECT_LE(sound.truboLeakVolume, 1);
    }
}

// Part templates are plain names under their folder ("CarPrefab/Spoiler/" + name); each model
// has its own, so a spoiler fits the body it was shaped for.
TEST_F(ContentTest, PartModelNamesAreUniqueAcrossModels) {
    std::set<std::string> bodies, spoilers, hoods;
    auto expectNew = [](std::set<std::string>& seen, const std::string& name) {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_TRUE(seen.insert(name).second) << name << " is used twice";
    };
    for (const CarItem& item : Configs().GetCarListConfig()) {
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        for (const auto& part : car.BodyPartsConfig) expectNew(bodies, part.BodyModelName);
        for (const auto& part : car.SpoilerPartsConfig) expectNew(spoilers, part.SpoilerModelName);
        for (const auto& part : car.HoodPartsConfig) expectNew(hoods, part.HoodModelName);
    }
}

TEST_F(ContentTest, WheelsAreUniqueAndCoverStockAndCustomLists) {
    const auto& raw = Configs().GetConfig<std::vector<WheelConfig>>("Configs/CarPartsConfig/WheelsConfig");
    std::set<int32_t> indices;
    for (const WheelConfig& wheel : raw) {
        SCOPED_TRACE(wheel.WheelIndex);
        EXPECT_TRUE(indices.insert(wheel.WheelIndex).second) << "repeated WheelIndex";
        EXPECT_GE(wheel.WheelIndex, 0);
        EXPECT_LE(wheel.WheelIndex, 255); // a car record holds its wheel as a byte
        EXPECT_GT(wheel.WheelMass, 0);
        EXPECT_GT(wheel.WheelForwardFriction, 0);
        EXPECT_GT(wheel.WheelSidewayFriction, 0);
        EXPECT_FALSE(wheel.Skid.empty());
        EXPECT_FALSE(wheel.WheelModelName.empty());
    }
    const auto& wheels = Configs().GetWheelConfigs();
    const auto& custom = Configs().GetCustomWheelsList();
    std::set<int32_t> listed;
    for (int32_t index : custom) {
        EXPECT_TRUE(wheels.count(index)) << "custom wheel " << index << " has no configuration";
        EXPECT_TRUE(listed.insert(index).second) << "custom wheel " << index << " listed twice";
    }
    for (const CarItem& item : Configs().GetCarListConfig()) {
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        EXPECT_TRUE(wheels.count(car.StockWheel)) << item.carConfigName;
        // The tuning row starts with the car's own wheel; a stock wheel in the list would show twice.
        EXPECT_FALSE(Contains(custom, car.StockWheel)) << item.carConfigName;
    }
}

TEST_F(ContentTest, FrictionCurvesAreTheForwardAndSidewaysPair) {
    const auto& curves = Configs().GetCommonWheelFrictionConfigs();
    ASSERT_EQ(curves.size(), 2u);
    for (const WheelFritionConfig& curve : curves) {
        EXPECT_GT(curve.ExtremumSlip, 0);
        EXPECT_GT(curve.AsymptoteSlip, curve.ExtremumSlip);
        EXPECT_GT(curve.ExtremumValue, 0);
        EXPECT_GT(curve.AsymptoteValue, 0);
        EXPECT_LE(curve.AsymptoteValue, curve.ExtremumValue); // grip falls off past the peak
    }
}

// Power and handling steps: enough power entries for every reachable step, and tyre stiffness
// that stays within the handling gauge (sideways 0.4 to 2.4) from a stock car to a full one.
TEST_F(ContentTest, UpgradeStepsStayWithinTheirRanges) {
    const CarPowerAndHandleConfig& steps = Configs().GetCarPowerAndHandleConfig();
    EXPECT_GT(steps.CarBasePower, 0);
    EXPECT_GT(steps.MaxPowerAndHandleLevel, 0);
    EXPECT_GE(steps.MaxPowerHandleDifference, 2); // a step can be moved between the sides
    ASSERT_GE(steps.DeltaPowers.size(), static_cast<size_t>(steps.MaxPowerAndHandleLevel));
    for (int32_t delta : steps.DeltaPowers) EXPECT_GT(delta, 0);
    EXPECT_LE(steps.MaxPowerAndHandleLevel, static_cast<int32_t>(Configs().GetAllGhostLevelUpRewards().size()))
        << "a car cannot buy more steps than it has levels";

    const int maxPowerLevel =
        static_cast<int>((steps.MaxPowerAndHandleLevel + steps.MaxPowerHandleDifference) * 0.5f + 0.1f);
    const int full = steps.MaxPowerAndHandleLevel;
    const auto& wheels = Configs().GetWheelConfigs();
    for (const CarItem& item : Configs().GetCarListConfig()) {
        SCOPED_TRACE(item.carConfigName);
        const CarData& car = Configs().GetCarConfig(item.carConfigName);
        ASSERT_GE(car.AdditionFrictions.size(), 2u);
        const WheelConfig& stock = wheels.at(car.StockWheel);
        EXPECT_GE(steps.GetSidewayFriction(car, stock, 0, 0), 0.4f);
        EXPECT_GT(steps.GetForwardFriction(car, stock, 0, 0), 0.5f);
        for (const auto& [index, wheel] : wheels) {
            // Most handling: full level with as few power steps as the difference allows.
            const int power = std::max(0, full - maxPowerLevel);
            EXPECT_LE(steps.GetSidewayFriction(car, wheel, full, power), 2.4f) << "wheel " << index;
            EXPECT_GT(steps.GetForwardFriction(car, wheel, full, maxPowerLevel), 0.5f) << "wheel " << index;
        }
    }
}

TEST_F(ContentTest, TrafficModelsAreUniqueAndDriveable) {
    const auto& models = Configs().GetNPCCarConfigs();
    ASSERT_FALSE(models.empty());
    std::set<std::string> names;
    for (const NPCCarData& npc : models) {
        SCOPED_TRACE(npc.NPCCarModelName);
        EXPECT_FALSE(npc.NPCCarModelName.empty());
        EXPECT_TRUE(names.insert(npc.NPCCarModelName).second) << "repeated traffic model name";
        EXPECT_GT(npc.Mass, 500);
        EXPECT_GT(npc.MaxSpeed, 20);
        EXPECT_LT(npc.MaxSpeed, 120);
        EXPECT_GT(npc.wheelRadius, 0.2f);
        EXPECT_LT(npc.wheelRadius, 0.6f);
        EXPECT_GT(npc.forwardFriction, 0);
        EXPECT_GT(npc.sidewayFriction, 0);
        EXPECT_GT(npc.wheelSuspensionDistance, 0);
        EXPECT_LT(npc.Mass * kGravity / 4 / npc.wheelSpring, npc.wheelSuspensionDistance);
        EXPECT_GT(npc.wheelSpringDampler, 0);
        EXPECT_FALSE(npc.BeepSound.empty());
    }
}

TEST_F(ContentTest, TrafficPatternsChooseAmongExistingModels) {
    const size_t models = Configs().GetNPCCarConfigs().size();
    for (const NpcCarDistribution& row : Configs().GetNpcCarDistribution()) {
        SCOPED_TRACE(row.Desc);
        EXPECT_GT(row.DeltaSpace, 10);
        EXPECT_GE(row.Probability, 0);
        EXPECT_LE(row.Probability, 1);
        EXPECT_LE(row.CarTypeProbability.size(), models);
        EXPECT_TRUE(
            std::any_of(row.CarTypeProbability.begin(), row.CarTypeProbability.end(), [](int32_t w) { return w > 0; }));
        for (int32_t weight : row.CarTypeProbability) EXPECT_GE(weight, 0);
    }
}

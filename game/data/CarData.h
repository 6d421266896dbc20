#pragma once
#include "game/data/CarDriveType.h"
#include "game/data/CarPaint.h"

#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DevAroridi {

struct CarBaseData;

// A body of a car model ("CarPrefab/Bodys/" + BodyModelName).
struct CarBodyConfig {
    float Mass = 0; // kilograms
    float AirResistance = 0;
    float AirDownForce = 0;
    std::string BodyModelName;

    bool operator==(const CarBodyConfig&) const = default;
};
ENGINE_JSON_RECORD(CarBodyConfig, Mass, AirResistance, AirDownForce, BodyModelName)

// A spoiler of a car model ("CarPrefab/Spoiler/" + SpoilerModelName).
struct SpoilerConfig {
    float DeltaAirResistance = 0;
    float DeltaAirDownForce = 0;
    float Mass = 0; // kilograms
    std::string SpoilerModelName;
    bool SpecialModelForUI = false; // the tuning screen shows SpoilerModelName + "_UI"

    bool operator==(const SpoilerConfig&) const = default;
};
ENGINE_JSON_RECORD(SpoilerConfig, DeltaAirResistance, DeltaAirDownForce, Mass, SpoilerModelName, SpecialModelForUI)

// A hood of a car model ("CarPrefab/Hood/" + HoodModelName).
struct HoodConfig {
    float DeltaAirResistance = 0;
    float DeltaAirDownForce = 0;
    float Mass = 0; // kilograms
    std::string HoodModelName;

    bool operator==(const HoodConfig&) const = default;
};
ENGINE_JSON_RECORD(HoodConfig, DeltaAirResistance, DeltaAirDownForce, Mass, HoodModelName)

// The sound set of a car model.
struct CarSoundData {
    std::string Engine; // engine samples under "EngineSound/" + Engine
    std::vector<float> engineVolume;
    std::vector<float> enginePitch;
    std::string Crash;
    std::string ShiftGear;
    float shiftVolume = 0;
    std::string Turbo;
    std::vector<float> turboParams; // base volume, volume gain, base pitch, pitch gain
    std::string TruboLeak;
    float truboLeakVolume = 0;
    std::string WhooshSound;
    std::vector<float> WhooshParams;

    bool operator==(const CarSoundData&) const = default;
};
ENGINE_JSON_RECORD(CarSoundData, Engine, engineVolume, enginePitch, Crash, ShiftGear, shiftVolume, Turbo, turboParams,
                   TruboLeak, truboLeakVolume, WhooshSound, WhooshParams)

// One player car model ("Configs/CarConfig/PlayerCar/" + CarItem::carConfigName).
//
// The part lists are indexed by the car's usedBody, usedSpoiler and usedHood; every model needs
// at least the stock part (entry 0) in each. The sums below count a part the model does not
// have as zero rather than reading past the list.
struct CarData {
    std::string Describe;
    float IdleRPM = 0;
    int32_t DriveType = 0;  // a CarDriveType value; shown in the garage only
    float MaxNormalRPM = 0; // also the up-shift speed
    float MaxEngineRPM = 0;
    float MaxSteerAngle = 0;         // degrees
    std::vector<float> SteerFactors; // three turn-rate factors of the steering assist
    float BrakeTorque = 0;
    float BrakeFrontPercentage = 0; // front wheels' share, 0 to 1
    float TorquePowerRatio = 0;     // maximum torque = horsepower x this
    float MassCenterOffsetY = 0;
    float MassCenterOffsetZ = 0;
    float ForceAppPointOffset = 0;
    float MainGears = 0;      // final drive ratio
    std::vector<float> Gears; // forward ratios, first gear first
    float ReverseGear = 0;
    float DecGearRPM = 0;
    float WheelRadius = 0;
    float SuspensionDistance = 0;
    float Spring = 0;
    float SpringDamper = 0;
    std::vector<float> AdditionFrictions; // [0] forward, [1] sideways
    float AntiRollForce = 0;
    int32_t StockWheel = 0; // WheelIndex of a new car
    CarPaint StockCarPaint;
    std::vector<CarBodyConfig> BodyPartsConfig;
    std::vector<SpoilerConfig> SpoilerPartsConfig;
    std::vector<HoodConfig> HoodPartsConfig;
    CarSoundData carSound;
    float CarCameraHeightOffset = 0;
    float CarCameraFollowDistance = 0;

    // The part at a position, or nullptr when the model has no such entry.
    const CarBodyConfig* GetBodyConfig(int usedBody) const;
    const SpoilerConfig* GetSpoilerConfig(int usedSpoiler) const;
    const HoodConfig* GetHoodConfig(int usedHood) const;

    // Body + hood + spoiler mass (the wheels are separate masses on the wheel colliders).
    float GetCarMass(int usedBody, int usedSpoiler, int usedHood) const;
    float GetCarMass(const CarBaseData& car) const;
    // Body AirResistance + spoiler and hood DeltaAirResistance.
    float GetAirResistance(int usedBody, int usedSpoiler, int usedHood) const;
    float GetAirResistance(const CarBaseData& car) const;
    // Body AirDownForce + spoiler and hood DeltaAirDownForce.
    float GetAirDownForce(int usedBody, int usedSpoiler, int usedHood) const;
    float GetAirDownForce(const CarBaseData& car) const;

    // MainGears x each entry of Gears, first gear first.
    std::vector<float> GetFinalGears() const;
    // MainGears x ReverseGear.
    float GetReverseFinalGear() const;
    // Entry i of AdditionFrictions (0 forward, 1 sideways); 0 when the list is shorter.
    float GetAdditionFriction(int i) const;

    bool operator==(const CarData&) const = default;
};
ENGINE_JSON_RECORD(CarData, Describe, IdleRPM, DriveType, MaxNormalRPM, MaxEngineRPM, MaxSteerAngle, SteerFactors,
                   BrakeTorque, BrakeFrontPercentage, TorquePowerRatio, MassCenterOffsetY, MassCenterOffsetZ,
                   ForceAppPointOffset, MainGears, Gears, ReverseGear, DecGearRPM, WheelRadius, SuspensionDistance,
                   Spring, SpringDamper, AdditionFrictions, AntiRollForce, StockWheel, StockCarPaint, BodyPartsConfig,
                   SpoilerPartsConfig, HoodPartsConfig, carSound, CarCameraHeightOffset, CarCameraFollowDistance)

} // namespace DevAroridi

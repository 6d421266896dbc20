#pragma once
#include "engine/json/JsonRecord.h"

#include <string>

namespace DevAroridi {

// One traffic-car model of "Configs/CarConfig/NPCCarConfigs"; its array position is the model
// number and NPCCarModelName is unique in the file.
struct NPCCarData {
    std::string Describe;
    std::string NPCCarModelName; // template under "CarPrefab/NPCCar/"
    float Mass = 0;              // kilograms
    float MaxTorque = 0;
    float MaxSpeed = 0; // km/h
    float forwardFriction = 0;
    float sidewayFriction = 0;
    float wheelRadius = 0;
    float wheelSpring = 0;
    float wheelSpringDampler = 0;
    float wheelSuspensionDistance = 0;
    float AntiRollForce = 0;
    bool CanOvertake = false;
    std::string BeepSound; // horn sound name

    // The traffic car's drive torque.
    float GetDriveTorque() const { return 1.5f * Mass; }
    // MaxSpeed in metres per second.
    float GetMaxSpeedMetresPerSecond() const { return MaxSpeed / 3.6f; }

    bool operator==(const NPCCarData&) const = default;
};
ENGINE_JSON_RECORD(NPCCarData, Describe, NPCCarModelName, Mass, MaxTorque, MaxSpeed, forwardFriction, sidewayFriction,
                   wheelRadius, wheelSpring, wheelSpringDampler, wheelSuspensionDistance, AntiRollForce, CanOvertake,
                   BeepSound)

} // namespace DevAroridi

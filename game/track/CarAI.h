#pragma once
#include "game/track/SmartAI.h"

namespace DevAroridi {

class Car;

// The computer rival: full throttle (softened for beginners, held back when it leads the
// player) and the guided rolling start, in which the computer holds a car at 80 km/h in its lane.
class CarAI : public SmartAI {
public:
    static constexpr float AutoDriveSpeed = 22.22222328186035f; // m/s, 80 km/h
    static constexpr float AutoDriveTorque = 500.0f;

    engine::Ref<Car> thisCar;
    bool MyPlayerIsRookie = false;
    float protectRookieFactor = 0; // not read
    float accDec = 0.3f;           // not read
    float rookieaAccFactor = 1;    // throttle while beginner protection is on

    void Go(BaseCar* car, float startDistance, float startWayOffset) override;
    float GetMaxSteerAngle() override;
    float GetCurrentSteerMaxAngle() override;
    virtual bool IsGuideDrive();
    virtual bool CanDrive();
    virtual void UpdateAIDrive();
    void SetProtectRookie(int carLevel);

    // The wheel torque factor that holds a car at AutoDriveSpeed: 0.5 - 0.5·sign(x)·sqrt|x| for
    // x = speed - AutoDriveSpeed, limited to ±1.5.
    static float GuideTorqueFactor(float speedMPS);
    // Every wheel gets the guide torque.
    void ApplyTorque();

    void FixedUpdate() override { DriveStep(); }

protected:
    // Tracking and steering, then the guide drive, free driving or nothing.
    void DriveStep();
};

} // namespace DevAroridi

#pragma once
#include "engine/core/Ref.h"

namespace DevAroridi {

class Car;

// An input that drives the player's car: it follows the steering target at a limited rate
// and writes throttle, steer, brake and hand brake on the car, only while the player may drive.
class BaseInput {
public:
    static constexpr const char* Accelerate = "Accelerate";
    static constexpr const char* Steer = "Horizontal";
    static constexpr const char* Brake = "Brake";
    static constexpr const char* HandBrake = "HandBrake";
    static constexpr const char* PollGearsAdd = "PollGearsAdd";
    static constexpr const char* PollGearsDec = "PollGearsDec";

    virtual ~BaseInput() = default;

    void Init(Car* car);
    float GetCurrentSteerFactor() const { return currentSteer; }

    virtual float GetSteerSensitive() const { return 2.0f; }
    virtual void UpdateInput();
    virtual float GetSteerInput() = 0;
    virtual float GetAccelerationInput() = 0;
    virtual bool GetBrakeInput() = 0;
    virtual bool GetHandBrakeInput() = 0;

    // Moves currentSteer toward the target by the sensitivity per second (twice as fast while
    // crossing the centre), landing exactly on it.
    void UpdateSteer(float deltaTime);
    void OnPollGearsAdd();
    void OnPollGearsDec();

    // Kept without callers: the car's drift angle, smoothed, and the steer angle it gives.
    void UpdateCarRestSteerAngle(float fixedDeltaTime);
    float CalculateSteerAngle() const;

    float currentSteer = 0;
    float destSteer = 0;
    engine::Ref<Car> MyCar;
    int lastSteerDir = 0;
    float carRestSteerAngle = 0;
    float smoothRestSteerAngle = 0;
};

} // namespace DevAroridi

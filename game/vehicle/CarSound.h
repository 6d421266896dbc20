#pragma once
#include "game/data/CarData.h"

#include "engine/core/Component.h"

#include <array>
#include <memory>

namespace DevAroridi {

// The sounds of a race car: engine, turbo, tyres, shifts, crashes.
// Attached by Car::InitCar; its sources and mixing are filled in with the car's sound.
class CarSound : public engine::Component {
public:
    // Keeps the model's sound set and the car's tyre slips (shared with the car, which
    // refreshes them each physics step).
    void Init(const CarSoundData& sound, std::shared_ptr<const std::array<float, 4>> forwardSlips,
              std::shared_ptr<const std::array<float, 4>> sidewaySlips) {
        soundData = sound;
        curForwardSlips = std::move(forwardSlips);
        curSidewaySlips = std::move(sidewaySlips);
    }
    void PlayShiftGearSound() {}
    void PlayAfterBurnerSound() {}
    // Silences every source of the car.
    void ShutDownSound() {}

    CarSoundData soundData;
    std::shared_ptr<const std::array<float, 4>> curForwardSlips;
    std::shared_ptr<const std::array<float, 4>> curSidewaySlips;
};

} // namespace DevAroridi

// A stock car's engine as the player hears it through the OpenAL device, rendered into memory (a
// loopback device): its pitch follows the engine speed, and the game's pause (the pause dialog)
// silences the whole car.
#include "game/frame/SoundManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarSound.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/openal/OpenALAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace DevAroridi;

namespace {

constexpr int kRate = 48000;

class CarSoundOnDevice : public CarTestGround {
protected:
    void SetUp() override {
        CarTestGround::SetUp();
        engine::RegisterAudioLoaders();
        main_->AddComponent<SoundManager>();
        std::string error;
        auto backend = engine::OpenALAudioBackend::OpenLoopback(kRate, error);
        ASSERT_NE(backend, nullptr) << error;
        device = backend.get();
        engine::Audio::SetBackend(std::move(backend));
    }
    void TearDown() override {
        CarTestGround::TearDown();
        engine::Audio::SetBackend(nullptr);
    }

    // Frames of 1/30 s, each with its sound; the left channel of the last `keep` seconds.
    std::vector<float> Listen(float seconds, float keep) {
        std::vector<float> left;
        const int steps = static_cast<int>(seconds * 30);
        for (int i = 0; i < steps; ++i) {
            Frames(1, 1.0 / 30);
            const std::vector<float> part = device->Render(kRate / 30);
            if (i < steps - static_cast<int>(keep * 30)) continue;
            for (size_t j = 0; j < part.size(); j += 2) left.push_back(part[j]);
        }
        return left;
    }
    static float CrossingRate(const std::vector<float>& s) {
        int crossings = 0;
        for (size_t i = 1; i < s.size(); ++i)
            if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
        return static_cast<float>(crossings) * kRate / static_cast<float>(s.size());
    }
    static std::shared_ptr<engine::AudioClip> Tone(float hz) {
        constexpr int rate = 44100;
        std::vector<float> data(rate); // one second: a whole number of cycles when hz is whole
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        return engine::AudioClip::Create("tone", rate, 1, rate, std::move(data));
    }
    static float Peak(const std::vector<float>& s) {
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        return peak;
    }

    engine::OpenALAudioBackend* device = nullptr;
};

// The engine samples are replaced by pure tones recorded, as it were, at their engine speeds
// (a tone's frequency in proportion to its sample's engine speed), so that what is heard has one
// frequency to measure: it must follow the engine speed through the crossfade of the samples.
TEST_F(CarSoundOnDevice, TheEngineIsHeardAtItsRpmAndThePauseSilencesTheCar) {
    Car* car = CreateCar(CarResources::StockRecords().at(0));
    car->set_enabled(false); // the test sets the engine speed, not the physics
    engine::GameObject* camera = engine::GameObject::Create("Camera"); // the ear, at the car
    camera->transform().set_position(car->transform().position());
    camera->AddComponent<engine::AudioListener>();
    Frames(1); // the car's sources are made

    constexpr float kIdleHz = 100;
    CarSound* sound = car->GetCarSound();
    for (int i = 0; i < CarSound::EngineSoundCount; ++i) {
        const float sampleRpm = car->IdleRPM + (car->MaxNormalRPM - car->IdleRPM) / 3 * static_cast<float>(i);
        sound->NewEngineSound[i]->set_clip(Tone(kIdleHz * sampleRpm / car->IdleRPM));
        sound->NewEngineSound[i]->Play();
    }
    sound->TurboAudioSource->set_mute(true); // its whine has a pitch of its own

    std::vector<std::pair<float, float>> heard; // engine speed, frequency
    for (float share : {0.1f, 0.4f, 0.6f, 0.9f}) {
        const float rpm = car->IdleRPM + share * (car->MaxNormalRPM - car->IdleRPM);
        car->currentDisplayCurrentEngineRPM = rpm;
        const std::vector<float> left = Listen(3, 0.5f); // the engine-speed smoothing settles first
        ASSERT_GT(Peak(left), 0.01f) << "the engine is heard at " << rpm;
        heard.emplace_back(rpm, CrossingRate(left));
    }
    for (size_t i = 1; i < heard.size(); ++i) {
        SCOPED_TRACE(heard[i].first);
        const float expected = heard[0].second * heard[i].first / heard[0].first;
        EXPECT_NEAR(heard[i].second, expected, expected * 0.04f);
    }

    engine::AudioListener::set_pause(true);
    Listen(0.1f, 0);
    EXPECT_LT(Peak(Listen(0.5f, 0.5f)), 1e-4f);
}

} // namespace

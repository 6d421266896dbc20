#pragma once
#include "game/data/CarData.h"
#include "game/vehicle/SoundSynthesis.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DevAroridi {

class Car;
class WhooshSoundDecter;

// The sounds of a race car, all 3D sources on the car: the engine as a crossfade of four
// looped samples plus an over-rev loop, a turbo whine and blow-off, tyre squeal, crash hits,
// gear shifts and the afterburner. Attached by Car::InitCar; the sources are made on the
// first frame. A clip that does not load leaves its source silent.
class CarSound : public engine::Component {
public:
    static constexpr float turboTimeMax = 4.0f;
    static constexpr int EngineSoundCount = 4;
    static constexpr float normalUpdateRPMRateInterval = 0.1f;

    // Keeps the model's sound set and the car's tyre slips (shared with the car, which
    // refreshes them each physics step); the player's car also gets its pass-by detector.
    void Init(const CarSoundData& sound, std::shared_ptr<const std::array<float, 4>> forwardSlips,
              std::shared_ptr<const std::array<float, 4>> sidewaySlips);
    void PlayShiftGearSound();
    void PlayAfterBurnerSound();
    // Another car left the pass-by box.
    void NotifyWooshSound(float speedDelta, float squaredDistance);
    // Silences every source of the car, also those made later on the first frame.
    void ShutDownSound();

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // What every frame reads comes first, so a car's frame touches two or three cache lines of
    // this object rather than one per field; the set-up fields follow.
private:
    bool sourcesMade = false;
    // Shut down: no sound plays again; sources made later (on the first frame) start disabled.
    bool shutDown = false;
    // The car as its handle last resolved, kept while no object has been destroyed since
    // (Object::invalidationCount() stays at `resolvedAsOf`) and the handle is the same.
    std::uint64_t resolvedAsOf = ~std::uint64_t{0};
    engine::ObjectId resolvedCarId;
    Car* resolvedCar = nullptr;
    // The controls of the sources set every frame, as their handles last resolved: kept while
    // they still name the source the handle names (their owner is cleared when it is
    // destroyed), so a frame reads neither the handle table nor the sources themselves.
    enum FrameSource { TurboSource, EngineSource0, OverMaxSource = EngineSource0 + EngineSoundCount, WheelSource, FrameSourceCount };
    std::array<engine::AudioControls*, FrameSourceCount> resolvedControls{};

public:
    engine::Ref<Car> MyCar;
    float accelVolumeControl = 0;
    float carEngineSoundControl = 0;
    float turboTime = 0;
    float UpdateRPMRateInterval = normalUpdateRPMRateInterval;
    float recordRPMTime = 0;
    float lastRecordRPM = 0;
    float currentRPMRate = 0;
    float smoothRPMRate = 0;
    float MaxNormalRPM = 0, MaxRPM = 0, IdleRPM = 0;
    float skidVolume = 0.6f;
    engine::Ref<engine::AudioSource> TurboAudioSource;
    std::array<engine::Ref<engine::AudioSource>, EngineSoundCount> NewEngineSound;
    engine::Ref<engine::AudioSource> OverMaxEngineSound;
    engine::Ref<engine::AudioSource> wheelAudioSource, TurboLeakAudioSource;
    // The car's CurForwardSlips and CurSidewaySlips.
    std::shared_ptr<const std::array<float, 4>> curSidewaySlips;
    std::shared_ptr<const std::array<float, 4>> curForwardSlips;
    // Each wheel's share of the squeal, fading once the wheel grips (kept in the object: it is
    // read every frame).
    std::array<float, 4> wheelSkidVolume{};
    std::optional<SoundSynthesis> EngineSoundSynthesis;

    CarSoundData carSoundData;
    engine::Ref<engine::AudioSource> crashAudioSource, shiftGearAudioSource, WhooshSound, AfterBurnerSound;
    float crashSoundFactor = 0;
    std::vector<engine::Ref<engine::AudioSource>> allAudioSource;

private:
    void CreatePlainSources();
    void CreateEngineSources();
    engine::AudioSource* CreateSource(std::shared_ptr<engine::AudioClip> clip, bool loop, bool play);
    // A sound-table source: the sound's clip and table volume.
    engine::AudioSource* CreateTableSource(int index, bool loop, bool play);
    std::shared_ptr<engine::AudioClip> ClipByName(const std::string& name) const;
    // Each frame's parts, given the car looked up once for the frame.
    void UpdateTurbo(const Car& car, float rpm);
    void UpdateEngine(float rpm, float dt);
    void UpdateSkid(const Car& car, float dt);
    void UpdateTurboLeak(const Car& car, float dt);
    void PlayUnlessShutDown(engine::AudioSource& source);
    // The car, through the kept lookup (nullptr once it is gone).
    Car* ResolveCar();
    // The source's controls, through the kept lookup; an empty handle faults as `*source` does.
    engine::AudioControls& Controls(FrameSource slot, const engine::Ref<engine::AudioSource>& source) {
        engine::AudioControls*& kept = resolvedControls[slot];
        const engine::ObjectId id = source.id();
        if (!kept || !id || kept->owner() != id) kept = &(*source).controls();
        return *kept;
    }

    // The records' arrays are read by position; a short one reads as `fallback`.
    static float At(const std::vector<float>& values, size_t i, float fallback = 0) {
        return i < values.size() ? values[i] : fallback;
    }
    // The player's pass-by detector; one per car however often the car is set up.
    engine::Ref<WhooshSoundDecter> whooshDecter;
};

} // namespace DevAroridi

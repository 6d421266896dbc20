/*
 * Turns a race car's engine speed, throttle, tyre slip and impacts into sound. Init stores the
 * sound set and the shared slip array, Start builds the audio sources from them, and Update then
 * only moves volumes and pitches on loops that have been running muted since they were made.
 * One-shot sounds such as a gear shift or a crash are triggered by events and pass through
 * PlayUnlessShutDown. A shutdown may come before or after Start: it sets a flag that Start checks
 * once the sources exist.
 */
#include "game/vehicle/CarSound.h"

#include "game/frame/SoundManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/WhooshSoundDecter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace DevAroridi {

namespace {
constexpr int CrashSoundIndex = 0;
constexpr int ShiftGearSoundIndex = 1;
constexpr int AfterBurnerSoundIndex = 32;
} // namespace

void CarSound::Init(const CarSoundData& sound, std::shared_ptr<const std::array<float, 4>> forwardSlips,
                    std::shared_ptr<const std::array<float, 4>> sidewaySlips) {
    MyCar = GetComponent<Car>();
    carSoundData = sound;
    curForwardSlips = std::move(forwardSlips);
    curSidewaySlips = std::move(sidewaySlips);
    if (carSoundData.engineVolume.size() < 4 || carSoundData.enginePitch.size() < 3 ||
        carSoundData.turboParams.size() < 4)
        engine::Log::Warning("Car sound \"" + carSoundData.Engine +
                             "\": engineVolume, enginePitch or turboParams is short; missing entries read as silence");
    Car* car = MyCar.Get();
    if (car && car->carType == CarType::MyCar) {
        if (!whooshDecter.Get())
            whooshDecter = engine::GameObject::Create("WhooshBound")->AddComponent<WhooshSoundDecter>();
        whooshDecter->Init(car, this);
    }
    // The first engineVolume entry is a master gain for the engine samples, the over-rev loop and
    // the turbo whine; tyre squeal and the one-shots ignore it.
    carEngineSoundControl = At(carSoundData.engineVolume, 0);
}

void CarSound::Start() {
    CreatePlainSources();
    CreateEngineSources();
    // Set only after both creation steps, because Update dereferences the sources and the
    // EngineSoundSynthesis optional without checking them.
    sourcesMade = true;
    // A shutdown that came before this point found an empty source list, so it is repeated on the
    // sources just made.
    if (shutDown) ShutDownSound();
}

std::shared_ptr<engine::AudioClip> CarSound::ClipByName(const std::string& name) const {
    if (!SoundManager::Instance || name.empty()) return nullptr;
    return SoundManager::Instance->GetSoundLegency(name);
}

engine::AudioSource* CarSound::CreateSource(std::shared_ptr<engine::AudioClip> clip, bool loop, bool play) {
    engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
    source->set_playOnAwake(false);
    source->set_spatialBlend(1);
    source->minDistance = 10;
    source->maxDistance = 500;
    source->dopplerLevel = 0;
    source->set_clip(std::move(clip));
    source->set_loop(loop);
    if (play) source->Play();
    // ShutDownSound reaches sources only through this list, so a source made elsewhere would go on
    // sounding after a shutdown.
    allAudioSource.emplace_back(source);
    return source;
}

engine::AudioSource* CarSound::CreateTableSource(int index, bool loop, bool play) {
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0;
    // Without a sound manager or a table entry the source is still made, with no clip and volume
    // 0, so callers can use the result unchecked.
    if (SoundManager::Instance) {
        try {
            volume = SoundManager::Instance->GetSoundConfig(index).volume;
            clip = SoundManager::Instance->GetSound(index);
        } catch (const std::out_of_range& e) {
            // A short sound table costs the car this one sound, not its whole set.
            engine::Log::Warning(e.what());
        }
    }
    engine::AudioSource* source = CreateSource(std::move(clip), loop, play);
    source->set_volume(volume);
    return source;
}

void CarSound::CreatePlainSources() {
    Car* car = MyCar.Get();
    skidVolume = 0.6f;
    wheelAudioSource = CreateSource(ClipByName(car ? car->mWheelConfig.Skid : std::string()), true, true);
    wheelAudioSource->set_volume(0);
    wheelSkidVolume.fill(0.0f);

    crashAudioSource = CreateTableSource(CrashSoundIndex, false, false);
    // Impulse divided by mass is the hit's change of speed, and a change of 30 plays at the table
    // volume. With a table volume of 0.6 the factor is 0.02, so a change of 15 plays at 0.3.
    crashSoundFactor = crashAudioSource->volume() / 30.0f;
    shiftGearAudioSource = CreateTableSource(ShiftGearSoundIndex, false, false);

    TurboAudioSource = CreateSource(ClipByName(carSoundData.Turbo), true, true);
    TurboAudioSource->set_volume(0);
    TurboLeakAudioSource = CreateSource(ClipByName(carSoundData.TruboLeak), false, false);
    TurboLeakAudioSource->set_volume(carSoundData.truboLeakVolume);
    WhooshSound = CreateSource(ClipByName(carSoundData.WhooshSound), false, false);
    AfterBurnerSound = CreateTableSource(AfterBurnerSoundIndex, false, false);
}

void CarSound::CreateEngineSources() {
    if (Car* car = MyCar.Get()) {
        MaxNormalRPM = car->MaxNormalRPM;
        MaxRPM = car->MaxEngineRPM;
        IdleRPM = car->IdleRPM;
    }
    // The four samples end in _01 to _04 and the over-rev loop in _08. An empty engine name is
    // passed on as an empty clip name, which ClipByName answers with no clip.
    const std::string stem = "EngineSound/" + carSoundData.Engine + "_0";
    for (int k = 0; k < EngineSoundCount; ++k) {
        NewEngineSound[k] =
            CreateSource(ClipByName(carSoundData.Engine.empty() ? "" : stem + std::to_string(k + 1)), true, true);
        NewEngineSound[k]->set_volume(0);
    }
    OverMaxEngineSound = CreateSource(ClipByName(carSoundData.Engine.empty() ? "" : stem + "8"), true, true);
    OverMaxEngineSound->set_volume(0);

    // Sample positions are fractions of MaxRPM, the same scale UpdateEngine passes to
    // UpdatePosition; change both together. Idle 1000, normal maximum 7000 and MaxRPM 8000 give
    // 0.125, 0.375, 0.625 and 0.875.
    std::vector<float> positions;
    for (int j = 0; j < EngineSoundCount; ++j) {
        const float rpm = IdleRPM + (MaxNormalRPM - IdleRPM) / 3.0f * static_cast<float>(j);
        positions.push_back(MaxRPM > 0 ? rpm / MaxRPM : 0.0f);
    }
    EngineSoundSynthesis.emplace(positions);
    // Starting from the current engine speed keeps the first measured rate from being a jump up
    // from zero.
    lastRecordRPM = MyCar.Get() ? static_cast<float>(MyCar->GetDisplayCurrentEngineRPM()) : 0.0f;
    currentRPMRate = 0;
}

Car* CarSound::ResolveCar() {
    if (resolvedAsOf != engine::Object::invalidationCount()) {
        resolvedAsOf = engine::Object::invalidationCount();
        resolvedCar = nullptr;
    }
    // The id comparison catches a handle pointed at another car although nothing was destroyed; an
    // empty result is looked up again on each call.
    if (!resolvedCar || resolvedCarId != MyCar.id()) {
        resolvedCar = MyCar.Get();
        resolvedCarId = MyCar.id();
    }
    return resolvedCar;
}

void CarSound::Update() {
    Car* car = ResolveCar();
    if (!sourcesMade || !car) return;
    const float dt = engine::Time::deltaTime();
    const float rpm = static_cast<float>(car->GetDisplayCurrentEngineRPM());
    // Smoothed before the turbo and engine updates, which both read it, so stabbing the throttle
    // swells the sound instead of switching it.
    accelVolumeControl = engine::Mathf::Lerp(accelVolumeControl, car->mAccel, 2 * dt);
    UpdateTurbo(*car, rpm);
    UpdateEngine(rpm, dt);
    UpdateSkid(*car, dt);
    UpdateTurboLeak(*car, dt);
}

void CarSound::UpdateTurbo(const Car& car, float rpm) {
    const float x = car.MaxNormalRPM > 0 ? rpm / car.MaxNormalRPM : 0.0f;
    const std::vector<float>& tp = carSoundData.turboParams;
    engine::AudioControls& turbo = Controls(TurboSource, TurboAudioSource);
    // With turboParams 0.1, 0.4, 0.8, 0.6, half of the normal maximum RPM and full throttle, the
    // volume is 0.3 times the master gain and the pitch 1.1.
    turbo.set_volume(carEngineSoundControl * (At(tp, 0) + x * accelVolumeControl * At(tp, 1)));
    turbo.set_pitch(At(tp, 2) + x * accelVolumeControl * At(tp, 3));
}

void CarSound::UpdateEngine(float rpm, float dt) {
    // The rate is taken over a short interval, not per frame, so small RPM jitter is not magnified
    // by a tiny divisor. A rise from 3000 to 3600 over 0.12 s gives 5000 RPM per second.
    if (recordRPMTime > UpdateRPMRateInterval) {
        currentRPMRate = (rpm - lastRecordRPM) / recordRPMTime;
        recordRPMTime = 0;
        lastRecordRPM = rpm;
    } else {
        recordRPMTime += dt;
    }
    smoothRPMRate = engine::Mathf::Lerp(smoothRPMRate, currentRPMRate, dt / 0.2f);

    EngineSoundSynthesis->UpdatePosition(MaxRPM > 0 ? rpm / MaxRPM : 0.0f);
    const std::vector<float>& ev = carSoundData.engineVolume;
    const float rpmSpan = MaxNormalRPM - IdleRPM;
    const float rateTerm = rpmSpan > 0 ? std::fabs(smoothRPMRate / rpmSpan) : 0.0f;
    // The absolute rate makes rising and falling revs equally loud, but throttle scales the whole
    // bracket: with none, only the base entry remains.
    const float v = At(ev, 1) + accelVolumeControl * (At(ev, 2) + rateTerm * At(ev, 3));
    const float pitch = At(carSoundData.enginePitch, 2, 1.0f);
    const std::vector<float>& volumes = EngineSoundSynthesis->SoundSamplesVolumes();
    const std::vector<float>& pitches = EngineSoundSynthesis->SoundSamplesPitchs();
    for (int i = 0; i < EngineSoundCount; ++i) {
        engine::AudioControls& sound = Controls(static_cast<FrameSource>(EngineSource0 + i), NewEngineSound[i]);
        sound.set_volume(v * volumes[i] * carEngineSoundControl);
        sound.set_pitch(pitch * pitches[i]);
    }
    // The over-rev loop fades in across 200 RPM above the normal maximum, so 100 RPM over gives
    // half the master gain.
    Controls(OverMaxSource, OverMaxEngineSound).set_volume(
        rpm > MaxNormalRPM ? std::min((rpm - MaxNormalRPM) / 200.0f, 1.0f) * carEngineSoundControl : 0.0f);
}

void CarSound::UpdateSkid(const Car& car, float dt) {
    float volume = 0;
    for (size_t i = 0; i < wheelSkidVolume.size(); ++i) {
        const float a = curSidewaySlips ? std::fabs((*curSidewaySlips)[i]) : 0.0f;
        // A sliding wheel takes its slip as volume at once; a gripping one loses 1 per second, so
        // a slip of 0.5 fades out in half a second.
        if (a > 0.15f) wheelSkidVolume[i] = a;
        else wheelSkidVolume[i] = std::max(0.0f, wheelSkidVolume[i] - dt);
        volume += wheelSkidVolume[i];
    }
    volume *= skidVolume;
    // Braking adds its own share after the skid scaling, growing with speed up to 1 at a forward
    // speed of 10.
    if (car.Brake) volume += std::min(car.SpeedForward / 10.0f, 1.0f);
    Controls(WheelSource, wheelAudioSource).set_volume(volume);
}

void CarSound::UpdateTurboLeak(const Car& car, float dt) {
    if (car.mAccel > 0) {
        // Time on the throttle charges the blow-off, and the 4 second cap matches the 0.25 factor
        // below: 2 seconds give volume 0.5, 4 or more give 1.
        turboTime = std::min(turboTime + dt, turboTimeMax);
    } else if (turboTime > 0) {
        if (!TurboLeakAudioSource->isPlaying()) {
            TurboLeakAudioSource->set_volume(turboTime * 0.25f);
            PlayUnlessShutDown(*TurboLeakAudioSource);
        }
        // The charge is spent even when the previous blow-off is still playing, so none is queued
        // for later.
        turboTime = 0;
    }
}

void CarSound::OnCollisionEnter(const engine::Collision& collision) {
    engine::AudioSource* crash = crashAudioSource.Get();
    Car* car = MyCar.Get();
    // A hit during a playing crash sound is dropped, so a scraping contact does not restart the
    // clip over and over.
    if (!crash || !car || crash->isPlaying()) return;
    const engine::Rigidbody* body = car->GetRigidbody();
    const float mass = body ? body->mass() : 0.0f;
    if (mass <= 0) return; // no mass to scale by: no crash to hear
    crash->set_volume(collision.impulse.magnitude() / mass * crashSoundFactor);
    PlayUnlessShutDown(*crash);
}

void CarSound::PlayShiftGearSound() {
    if (engine::AudioSource* s = shiftGearAudioSource.Get()) PlayUnlessShutDown(*s);
}

void CarSound::PlayAfterBurnerSound() {
    if (engine::AudioSource* s = AfterBurnerSound.Get()) PlayUnlessShutDown(*s);
}

void CarSound::NotifyWooshSound(float speedDelta, float squaredDistance) {
    engine::AudioSource* s = WhooshSound.Get();
    if (!s) return;
    const float speed = std::fabs(speedDelta);
    // Two cars at the same place give 15 / 0 = infinity, which the clamp turns into 1.
    const float near = squaredDistance > 0 ? engine::Mathf::Clamp01(15.0f / squaredDistance) : 1.0f;
    // A speed difference of 25 at squared distance 30 gives a nearness of 0.5, hence volume 0.25
    // and pitch 0.675.
    s->set_volume(std::min(speed * 0.02f * near, 1.0f));
    s->set_pitch(std::min(speed * 0.015f + 0.3f, 1.0f));
    PlayUnlessShutDown(*s);
}

void CarSound::PlayUnlessShutDown(engine::AudioSource& source) {
    // A shut-down car's sources stay disabled: asking one to play would only log a warning.
    if (!shutDown) source.Play();
}

void CarSound::ShutDownSound() {
    shutDown = true;
    for (const engine::Ref<engine::AudioSource>& source : allAudioSource)
        if (engine::AudioSource* s = source.Get()) s->set_enabled(false);
}

} // namespace DevAroridi

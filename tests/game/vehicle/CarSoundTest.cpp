/*
 * Checks the car's sound in two layers: the crossfade arithmetic alone, with no engine running,
 * and then a car on the test ground, where simulated frames turn engine speed, throttle, slips and
 * collisions into volumes and pitches on audio sources. The expected numbers are worked out by
 * hand in the tests. The sources come into being on a car's first frame, so a test that changes
 * sound data or asks for sounds before that frame exercises a different path from one that does so
 * afterwards. The last fixture swaps in a recording audio device to count audible voices.
 */
#include "game/vehicle/CarSound.h"
#include "game/frame/LayerManager.h"
#include "game/frame/SoundManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/SoundSynthesis.h"
#include "game/vehicle/WhooshSoundDecter.h"
#include "tests/game/vehicle/CarTestGround.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace DevAroridi;
using engine::Vector3;

namespace {

// Engine speeds the expectations are built on. Crossfade positions are fractions of kMax, while
// the turbo's are fractions of kMaxNormal, so 3000 is about 0.43 for the crossfade but 0.5 for the
// turbo.
constexpr float kIdle = 1000, kMaxNormal = 6000, kMax = 7000;

// Spaces four samples evenly from idle to the normal maximum, then divides by kMax. The speeds
// 1000, 2666.7, 4333.3 and 6000 become about 0.143, 0.381, 0.619 and 0.857, which leaves a stretch
// above the last sample for over-revving.
std::vector<float> Positions() {
    std::vector<float> p;
    for (int j = 0; j < 4; ++j) p.push_back((kIdle + (kMaxNormal - kIdle) / 3 * j) / kMax);
    return p;
}

// --- The crossfade on its own ---

struct SynthesisCase {
    const char* name;
    float x;
    // Expected volumes, one per sample in the order of Positions(). They need not add up to 1.
    std::vector<float> volumes;
};

// Inside the range a sample loses half its volume for each spacing between it and the current
// position, and is silent from two spacings on. Halfway between the second and third samples the
// distances are 1.5, 0.5, 0.5 and 1.5 spacings, giving 0.25, 0.75, 0.75 and 0.25.
TEST(SoundSynthesisTest, VolumesAndPitchesAcrossTheRange) {
    const std::vector<float> p = Positions();
    // The names in the table count samples from 1 and the indices from 0, so "halfway 2-3" lies
    // between p[1] and p[2].
    const float mid12 = (p[1] + p[2]) / 2;
    const std::vector<SynthesisCase> cases = {
        {"idle", p[0], {1, 0.5f, 0, 0}},
        {"sample 2", p[1], {0.5f, 1, 0.5f, 0}},
        {"halfway 2-3", mid12, {0.25f, 0.75f, 0.75f, 0.25f}},
        {"normal maximum", p[3], {0, 0, 0.5f, 1}},
    };
    for (const SynthesisCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundSynthesis s(p);
        s.UpdatePosition(c.x);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(s.SoundSamplesVolumes()[i], c.volumes[i], 1e-5f);
            // A sample plays at its recorded pitch at its own position and scales in proportion
            // elsewhere: the first one at p[1] is expected at 0.381 / 0.143, about 2.67.
            EXPECT_NEAR(s.SoundSamplesPitchs()[i], c.x / p[i], 1e-5f);
        }
    }
}

// Past either end the crossfade stops and one sample carries the sound. The silent samples keep
// their last pitch, so the order of the three updates matters: each expectation relies on what the
// update before it left behind.
TEST(SoundSynthesisTest, OutsideTheSamplesOnlyTheEndSampleSoundsAndTheOtherPitchesStay) {
    const std::vector<float> p = Positions();
    SoundSynthesis s(p);
    s.UpdatePosition(p[1]);
    // A copy, so that the next update can't change the values compared against.
    const std::vector<float> before = s.SoundSamplesPitchs();

    s.UpdatePosition(0.95f); // above the normal maximum
    EXPECT_EQ(s.SoundSamplesVolumes(), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_NEAR(s.SoundSamplesPitchs()[3], 0.95f / p[3], 1e-5f);
    EXPECT_FLOAT_EQ(s.SoundSamplesPitchs()[0], before[0]);

    s.UpdatePosition(0.1f); // below idle
    EXPECT_EQ(s.SoundSamplesVolumes(), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_NEAR(s.SoundSamplesPitchs()[0], 0.1f / p[0], 1e-5f);
    // The last sample still has the pitch from the 0.95 update, about 1.11, not one worked out for
    // 0.1.
    EXPECT_NEAR(s.SoundSamplesPitchs()[3], 0.95f / p[3], 1e-5f);
}

// Equal positions make the spacing zero, and positions of zero also make the pitch ratio 0 / 0.
// Neither may reach an audio source as NaN, and the first sample is expected to carry the sound at
// full volume.
TEST(SoundSynthesisTest, SamplesAllAtOnePlaceGiveNoNaN) {
    // A record whose normal maximum equals its idle speed, and one without any engine speeds.
    for (const std::vector<float>& p : {std::vector<float>(4, 0.5f), std::vector<float>(4, 0.0f)}) {
        SoundSynthesis s(p);
        s.UpdatePosition(p[0]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(std::isnan(s.SoundSamplesVolumes()[i]));
            EXPECT_FALSE(std::isnan(s.SoundSamplesPitchs()[i]));
        }
        EXPECT_FLOAT_EQ(s.SoundSamplesVolumes()[0], 1);
    }
}

// --- The car's sound on the test ground ---

// A stock car whose engine and sound numbers are fixed by the test. The car component is
// switched off so its physics step leaves the engine speed, slips and throttle to the test.
class CarSoundTest : public CarTestGround {
protected:
    void SetUp() override {
        CarTestGround::SetUp();
        engine::RegisterAudioLoaders(); // the car's clips are .wav files
        main_->AddComponent<SoundManager>();
    }

    // Builds the car in an order the tests rely on: the sound manager is removed before the car
    // exists, and the engine and sound numbers are set before the first frame creates the sources.
    // On return the sources exist and the car component is off, though its methods can still be
    // called directly.
    Car* MakeCar(bool withSoundManager = true) {
        if (!withSoundManager) {
            engine::Destroy(main_->GetComponent<SoundManager>());
            // Lets the destroy take effect, so that the car is created with no manager present.
            Frames(1);
        }
        Car* car = CreateCar(CarResources::StockRecords().at(0));
        car->IdleRPM = kIdle;
        car->MaxNormalRPM = kMaxNormal;
        car->MaxEngineRPM = kMax;
        CarSound* s = car->GetCarSound();
        // With these numbers the engine volume before the crossfade is 0.4 at no throttle and 0.4
        // + 0.6 = 1 at full throttle. Tests that repeat these values in their expectations must
        // change along with them.
        s->carSoundData.engineVolume = {0.5f, 0.4f, 0.6f, 0.2f};
        s->carSoundData.enginePitch = {0, 0, 1.5f};
        s->carSoundData.turboParams = {0.1f, 0.5f, 0.8f, 0.6f};
        s->carEngineSoundControl = 0.5f;
        car->set_enabled(false);
        Frames(1); // the sources are made on the first frame
        return car;
    }
    static void SetRPM(Car* car, float rpm) { car->currentDisplayCurrentEngineRPM = rpm; }
    // Ten seconds: the smoothed throttle and engine-speed rate settle.
    static void Settle() { Frames(300, 1.0 / 30); }
    // A mono clip at 1000 samples a second, so the length in seconds is exact: Clip(0.5f) has 500
    // samples. Tests use it where they must know when a sound ends.
    static std::shared_ptr<engine::AudioClip> Clip(float seconds) {
        return engine::AudioClip::Create("test", static_cast<int>(seconds * 1000), 1, 1000);
    }
};

struct EngineCase {
    const char* name;
    float rpm;
    float accel;
    std::vector<float> mix; // the crossfade's volumes
    // Expected strength of the over-rev sample before the common factor of 0.5. It is half at 100
    // above the normal maximum and full at 500 above.
    float overRev;
};

// Follows the crossfade through to the sources. At 3500 and full throttle the second sample should
// have volume 1 * 0.75 * 0.5 = 0.375 and pitch 1.5 * 0.5 / 0.381, about 1.97; without throttle the
// volume drops to 0.15 and the pitch is unchanged.
TEST_F(CarSoundTest, EngineSampleVolumesAndPitchesAcrossTheRpmRange) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    const std::vector<float> p = Positions();
    const std::vector<EngineCase> cases = {
        {"idle, no throttle", 1000, 0, {1, 0.5f, 0, 0}, 0},
        {"halfway 2-3, no throttle", 3500, 0, {0.25f, 0.75f, 0.75f, 0.25f}, 0},
        {"halfway 2-3, full throttle", 3500, 1, {0.25f, 0.75f, 0.75f, 0.25f}, 0},
        {"100 over the normal maximum", 6100, 1, {0, 0, 0, 1}, 0.5f},
        {"500 over", 6500, 0, {0, 0, 0, 1}, 1},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetRPM(car, c.rpm);
        car->mAccel = c.accel;
        // One car serves all the cases, so smoothing left over from the previous one has to run
        // out before anything is compared.
        Settle();
        const float v = 0.4f + c.accel * 0.6f; // steady speed: no rate term
        const float x = c.rpm / kMax;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(s->NewEngineSound[i]->volume(), v * c.mix[i] * 0.5f, 1e-3f) << "sample " << i;
            // Silent samples are skipped because above the last position they keep an earlier
            // pitch, which depends on the case that ran before.
            if (c.mix[i] > 0) {
                EXPECT_NEAR(s->NewEngineSound[i]->pitch(), 1.5f * x / p[i], 1e-3f) << "sample " << i;
            }
        }
        EXPECT_NEAR(s->OverMaxEngineSound->volume(), c.overRev * 0.5f, 1e-3f);
    }
}

TEST_F(CarSoundTest, TurboFollowsEngineSpeedAndThrottle) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    SetRPM(car, 3000); // x = 0.5 of the normal maximum
    car->mAccel = 0;
    Settle();
    EXPECT_NEAR(s->TurboAudioSource->volume(), 0.5f * 0.1f, 1e-3f);
    EXPECT_NEAR(s->TurboAudioSource->pitch(), 0.8f, 1e-3f);
    car->mAccel = 1;
    Settle();
    EXPECT_NEAR(s->TurboAudioSource->volume(), 0.5f * (0.1f + 0.5f * 0.5f), 1e-3f);
    EXPECT_NEAR(s->TurboAudioSource->pitch(), 0.8f + 0.5f * 0.6f, 1e-3f);
}

// Ten seconds of throttle give a full-volume blow-off and two seconds half of it. The long hold
// comes first on purpose: if its time were carried over, the second case would come out louder
// than 0.5.
TEST_F(CarSoundTest, BlowOffOnThrottleLiftScalesWithTheTimeHeld) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    engine::AudioSource* leak = s->TurboLeakAudioSource.Get();
    // The half-second clip ends well within the 30 frames run after the lift, so a source still
    // playing then would mean a second blow-off.
    leak->set_clip(Clip(0.5f));
    struct Case {
        float held;
        float volume;
    };
    for (const Case c : {Case{10, 1.0f}, Case{2, 0.5f}}) {
        SCOPED_TRACE(c.held);
        car->mAccel = 1;
        Frames(static_cast<int>(c.held * 30), 1.0 / 30);
        EXPECT_FALSE(leak->isPlaying());
        car->mAccel = 0;
        Frames(1, 1.0 / 30);
        EXPECT_TRUE(leak->isPlaying());
        EXPECT_NEAR(leak->volume(), c.volume, 0.02f);
        EXPECT_FLOAT_EQ(s->turboTime, 0);
        Frames(30, 1.0 / 30); // the clip ends; no throttle, no second blow-off
        EXPECT_FALSE(leak->isPlaying());
    }
}

// Calls the gear change directly, which works with the car component switched off. The sound has
// to follow an actual change of gear, not the request, so asking for a higher gear in top gear is
// silent.
TEST_F(CarSoundTest, ShiftSoundOnAGearChangeOnly) {
    Car* car = MakeCar();
    engine::AudioSource* shift = car->GetCarSound()->shiftGearAudioSource.Get();
    shift->set_clip(Clip(0.2f));
    car->CurrentGear = 1;
    car->pollGears(true);
    EXPECT_EQ(car->CurrentGear, 2);
    EXPECT_TRUE(shift->isPlaying());

    // Two thirds of a second, longer than the 0.2 second clip, so the first shift can't be
    // mistaken for a second one.
    Frames(20, 1.0 / 30);
    ASSERT_FALSE(shift->isPlaying());
    car->CurrentGear = car->gearsNum;
    car->pollGears(true); // no gear above the top one
    EXPECT_FALSE(shift->isPlaying());
}

// The expected volume is 0.6 times the sum of the slips' sizes, whatever their sign: 0.2 + 0.2 +
// 0.3 + 0.3 = 1 gives 0.6. Slips of 0.15 and less count for nothing, otherwise the gripping case
// would give 0.45 * 0.6 = 0.27 instead of silence.
TEST_F(CarSoundTest, SkidVolumeFollowsTheSidewaysSlips) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    struct Case {
        const char* name;
        std::array<float, 4> slips;
        float volume;
    };
    const std::vector<Case> cases = {
        {"one wheel sliding", {0.5f, 0, 0, 0}, 0.3f},
        {"sliding the other way", {0, -0.5f, 0, 0}, 0.3f},
        {"all four", {0.2f, 0.2f, 0.3f, 0.3f}, 0.6f},
        {"gripping", {0.15f, 0.1f, 0.1f, 0.1f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *car->CurSidewaySlips = c.slips;
        Settle(); // the squeal of an earlier case dies away
        EXPECT_NEAR(s->wheelAudioSource->volume(), c.volume, 1e-4f);
    }
    // A slide that stops fades out by one per second.
    *car->CurSidewaySlips = {0.5f, 0, 0, 0};
    // One short frame is enough because the squeal rises at once; only its fall is gradual. The
    // five frames that follow take 0.25 off the level of 0.5, leaving a volume of 0.15.
    Frames(1, 0.05);
    *car->CurSidewaySlips = {0, 0, 0, 0};
    Frames(5, 0.05);
    EXPECT_NEAR(s->wheelAudioSource->volume(), (0.5f - 0.25f) * 0.6f, 1e-4f);
    // Braking adds the speed / 10, up to 1.
    Settle();
    car->Brake = true;
    car->SpeedForward = 5;
    Frames(1);
    // 5 / 10 = 0.5 reaches the volume undiminished; the 0.6 that scales the slips does not apply
    // to the braking part.
    EXPECT_NEAR(s->wheelAudioSource->volume(), 0.5f, 1e-4f);
}

// The car keeps what its handles found between frames; pointing a handle at another source,
// or a new source made where a destroyed one was, still gets the sound where the car names it.
TEST_F(CarSoundTest, EachFrameSetsTheSourcesTheCarNamesNow) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    SetRPM(car, 3000); // x = 0.5 of the normal maximum
    car->mAccel = 1;
    *car->CurSidewaySlips = {0.5f, 0, 0, 0};
    Settle();
    const float turboAtThrottle = 0.5f * (0.1f + 0.5f * 0.5f);
    ASSERT_NEAR(s->TurboAudioSource->volume(), turboAtThrottle, 1e-3f);
    ASSERT_NEAR(s->wheelAudioSource->volume(), 0.3f, 1e-4f);

    // Another source takes the turbo's part: it follows the throttle from then on, the old one
    // keeps what it had.
    engine::AudioSource* oldTurbo = s->TurboAudioSource.Get();
    engine::AudioSource* newTurbo = car->gameObject().AddComponent<engine::AudioSource>();
    s->TurboAudioSource = newTurbo;
    car->mAccel = 0;
    Settle();
    EXPECT_NEAR(newTurbo->volume(), 0.5f * 0.1f, 1e-3f);
    EXPECT_NEAR(newTurbo->pitch(), 0.8f, 1e-3f);
    // The old source stays at 0.175 while the new one has dropped to 0.05, which shows that the
    // car no longer writes to it.
    EXPECT_NEAR(oldTurbo->volume(), turboAtThrottle, 1e-3f);

    // The squeal's source is destroyed; a stranger made next and the car's new squeal source
    // each keep their own sound.
    engine::Destroy(s->wheelAudioSource.Get());
    Frames(1);
    // Created before the car's replacement so that it is the likelier one to land where the
    // destroyed source was. A car that trusted a remembered address would then overwrite the
    // stranger's volume and pitch.
    engine::AudioSource* stranger = engine::GameObject::Create("stranger")->AddComponent<engine::AudioSource>();
    stranger->set_volume(0.8f);
    stranger->set_pitch(1.25f);
    engine::AudioSource* newWheel = car->gameObject().AddComponent<engine::AudioSource>();
    s->wheelAudioSource = newWheel;
    Frames(5, 1.0 / 30);
    EXPECT_EQ(stranger->volume(), 0.8f);
    EXPECT_EQ(stranger->pitch(), 1.25f);
    EXPECT_NEAR(newWheel->volume(), 0.3f, 1e-4f);
}

// The volume is the impulse per unit of mass times the crash factor, capped at 1. Multiplying the
// impulse by the car's own mass keeps the expectation independent of which stock car is used.
TEST_F(CarSoundTest, CrashVolumeFromTheImpulseAndNoSecondCrashWhilePlaying) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    engine::AudioSource* crash = s->crashAudioSource.Get();
    crash->set_clip(Clip(1));
    const float tableVolume = SoundManager::Instance->GetSoundConfig(0).volume;
    EXPECT_FLOAT_EQ(s->crashSoundFactor, tableVolume / 30);
    const float mass = car->GetRigidbody()->mass();

    engine::Collision hit;
    hit.impulse = Vector3(0, 0, 10 * mass); // |J| / m = 10
    s->OnCollisionEnter(hit);
    EXPECT_TRUE(crash->isPlaying());
    EXPECT_NEAR(crash->volume(), std::min(10 * tableVolume / 30, 1.0f), 1e-4f);

    // A tenth of the first impulse. Had this hit been taken, the volume would have changed, so the
    // unchanged volume shows it was ignored.
    hit.impulse = Vector3(0, 0, 1 * mass);
    s->OnCollisionEnter(hit); // still playing: not heard
    EXPECT_NEAR(crash->volume(), std::min(10 * tableVolume / 30, 1.0f), 1e-4f);
}

// Only the size of the speed difference counts: 30 and -30 both give 0.6, and 100 reaches the cap
// of 1. A squared distance of 30 halves the volume but leaves the pitch alone, and a distance of 0
// gives the same result as 4, so closeness can't push the volume up without limit.
TEST_F(CarSoundTest, WhooshVolumeAndPitchFromSpeedAndDistance) {
    CarSound* s = MakeCar()->GetCarSound();
    struct Case {
        float speedDelta, squaredDistance, volume, pitch;
    };
    for (const Case c : {Case{30, 4, 0.6f, 0.75f}, Case{-30, 4, 0.6f, 0.75f}, Case{100, 4, 1, 1},
                         Case{30, 30, 0.3f, 0.75f}, Case{30, 0, 0.6f, 0.75f}}) {
        SCOPED_TRACE(c.squaredDistance);
        s->NotifyWooshSound(c.speedDelta, c.squaredDistance);
        EXPECT_NEAR(s->WhooshSound->volume(), c.volume, 1e-4f);
        EXPECT_NEAR(s->WhooshSound->pitch(), c.pitch, 1e-4f);
    }
}

// The whoosh belongs to the moment a passing car leaves the detector's box, not to its entry. The
// test moves a second car in and out on both sides and counts how often the sound starts.
TEST_F(CarSoundTest, WhooshPlaysOncePerPass) {
    Car* me = MakeCar();
    engine::AudioSource* whoosh = me->GetCarSound()->WhooshSound.Get();
    whoosh->set_clip(Clip(0.1f));
    WhooshSoundDecter* detector = nullptr;
    // The other car made later has a sound of its own, so detectors are matched by the car they
    // belong to, not by their position in the search result.
    for (WhooshSoundDecter* d : engine::GameObject::FindObjectsOfType<WhooshSoundDecter>())
        if (d->thisCar.Get() == me) detector = d;
    ASSERT_NE(detector, nullptr);
    // Setting the car up again keeps one detector.
    me->GetCarSound()->Init(me->GetCarSound()->carSoundData, me->CurForwardSlips, me->CurSidewaySlips);
    int detectors = 0;
    for (WhooshSoundDecter* d : engine::GameObject::FindObjectsOfType<WhooshSoundDecter>())
        if (d->thisCar.Get() == me) ++detectors;
    EXPECT_EQ(detectors, 1);
    EXPECT_EQ(detector->gameObject().layer(), LayerManager::CarWhooshDecterLayer);
    EXPECT_EQ(detector->gameObject().name(), "WhooshBound");

    // Another car, kept still by the test, moved through the box and out again.
    Car* other = CreateCar(CarResources::StockRecords().at(0), Vector3(5, 0.6f, 0));
    other->set_enabled(false);
    // Kinematic, so gravity and contacts don't move it and only the test decides when it is inside
    // the box.
    other->GetRigidbody()->set_isKinematic(true);
    Frames(3, 1.0 / 30);
    int plays = 0;
    bool wasPlaying = whoosh->isPlaying();
    // Counts changes from silent to playing, looking once per frame. The 0.1 second clip spans
    // about three frames, so a start is not missed between two looks, and a sound that goes on is
    // counted once.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1, 1.0 / 30);
            if (whoosh->isPlaying() && !wasPlaying) ++plays;
            wasPlaying = whoosh->isPlaying();
        }
    };
    run(10);
    EXPECT_EQ(plays, 0) << "inside the box";
    other->transform().set_position(Vector3(40, 0.6f, 0));
    run(30);
    EXPECT_EQ(plays, 1) << "left the box once";
    other->transform().set_position(Vector3(-5, 0.6f, 0));
    run(10);
    other->transform().set_position(Vector3(-40, 0.6f, 0));
    run(30);
    EXPECT_EQ(plays, 2) << "a second pass";
}

// Uses CreateCar directly, so the car component stays on and real physics drives the engine speed,
// with the stock sound data and the game's own clips.
TEST_F(CarSoundTest, DrivenCarPlaysItsEngineWithRisingPitch) {
    Car* car = CreateCar(CarResources::StockRecords().at(0), Vector3(0, 0.6f, 0));
    StepPhysics(50);
    CarSound* s = car->GetCarSound();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(s->NewEngineSound[i]->clip(), nullptr) << "sample " << i;
        EXPECT_TRUE(s->NewEngineSound[i]->isPlaying());
        EXPECT_EQ(s->NewEngineSound[i]->spatialBlend(), 1);
    }
    const float idlePitch = s->NewEngineSound[0]->pitch();
    car->mAccel = 1;
    float highest = idlePitch;
    // Keeps the highest pitch over the 30 steps, not the last one, so a drop in engine speed
    // before the end doesn't hide the rise.
    for (int i = 0; i < 30; ++i) {
        StepPhysics(1);
        highest = std::max(highest, s->NewEngineSound[0]->pitch());
    }
    EXPECT_GT(highest, idlePitch * 1.2f);
    float loudest = 0;
    for (int i = 0; i < 4; ++i) loudest = std::max(loudest, s->NewEngineSound[i]->volume());
    EXPECT_GT(loudest, 0);
}

// Runs through the real records and resources, so a model whose data names a missing clip fails
// here under its car index.
TEST_F(CarSoundTest, EveryCarModelFindsItsSounds) {
    for (const CarBaseData& record : CarResources::StockRecords()) {
        SCOPED_TRACE(record.carIndex);
        Car* car = CreateCar(record);
        Frames(1);
        CarSound* s = car->GetCarSound();
        for (int i = 0; i < 4; ++i) EXPECT_NE(s->NewEngineSound[i]->clip(), nullptr) << "sample " << i;
        EXPECT_NE(s->OverMaxEngineSound->clip(), nullptr);
        EXPECT_NE(s->wheelAudioSource->clip(), nullptr);
        EXPECT_NE(s->crashAudioSource->clip(), nullptr);
        EXPECT_NE(s->shiftGearAudioSource->clip(), nullptr);
        EXPECT_NE(s->AfterBurnerSound->clip(), nullptr);
        engine::Destroy(&car->gameObject());
        // Finishes the destroy before the next model is created in the same place.
        Frames(1);
    }
}

TEST_F(CarSoundTest, ShutDownDisablesEverySource) {
    CarSound* s = MakeCar()->GetCarSound();
    // Four engine samples plus the over-rev, turbo, blow-off, shift, skid, crash, whoosh and
    // afterburner sources.
    ASSERT_EQ(s->allAudioSource.size(), 12u);
    s->ShutDownSound();
    for (const auto& source : s->allAudioSource) EXPECT_FALSE(source->enabled());
    s->PlayShiftGearSound();
    EXPECT_FALSE(s->shiftGearAudioSource->isPlaying());
}

// After the race the car's sound is shut down while the car still shifts down, lifts off and
// may be hit or passed: none of that is heard, and none of it fills the log with warnings.
TEST_F(CarSoundTest, AShutDownCarAsksNoSourceToPlay) {
    Car* car = MakeCar();
    CarSound* s = car->GetCarSound();
    // Gives each source something to play, so silence below comes from the shutdown and not from a
    // missing clip.
    for (const auto& source : s->allAudioSource) source->set_clip(Clip(0.5f));
    car->mAccel = 1;
    Frames(30, 1.0 / 30); // the turbo builds up
    s->ShutDownSound();
    struct Case {
        const char* name;
        std::function<void()> ask;
        engine::AudioSource* source;
    };
    const std::vector<Case> cases = {
        {"a gear change", [&] { car->CurrentGear = 2; car->pollGears(false); }, s->shiftGearAudioSource.Get()},
        {"the afterburner", [&] { s->PlayAfterBurnerSound(); }, s->AfterBurnerSound.Get()},
        {"a throttle lift", [&] { car->mAccel = 0; Frames(1, 1.0 / 30); }, s->TurboLeakAudioSource.Get()},
        {"a pass-by", [&] { s->NotifyWooshSound(30, 4); }, s->WhooshSound.Get()},
        {"a crash", [&] {
             engine::Collision hit;
             hit.impulse = Vector3(0, 0, 1e5f);
             s->OnCollisionEnter(hit);
         }, s->crashAudioSource.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case, started before the request, so that a warning is reported under
        // the case that caused it.
        engine::LogCapture log;
        c.ask();
        // Gives requests that are only acted on during a frame the chance to make a sound or log a
        // warning.
        Frames(1, 1.0 / 30);
        EXPECT_FALSE(c.source->isPlaying());
        EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Can't play"));
    }
}

TEST_F(CarSoundTest, MissingClipsAndShortRecordsAreSilence) {
    Car* car = CreateCar(CarResources::StockRecords().at(0));
    CarSound* s = car->GetCarSound();
    // Replaced before any frame has run, so the sources are built from the empty record. MakeCar
    // would be too late, as it runs that first frame itself.
    s->carSoundData = CarSoundData{}; // no names, no volume lists
    s->carSoundData.Engine = "NoSuchEngine";
    s->carSoundData.Turbo = "NoSuchTurbo";
    s->carEngineSoundControl = 0;
    car->MaxNormalRPM = car->IdleRPM; // the samples all in one place
    car->mAccel = 1;
    Frames(30, 1.0 / 30);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s->NewEngineSound[i]->clip(), nullptr);
        EXPECT_FALSE(s->NewEngineSound[i]->isPlaying());
        EXPECT_FALSE(std::isnan(s->NewEngineSound[i]->volume()));
        EXPECT_FALSE(std::isnan(s->NewEngineSound[i]->pitch()));
    }
    EXPECT_EQ(s->TurboAudioSource->clip(), nullptr);
    s->PlayShiftGearSound();
    s->PlayAfterBurnerSound();
    s->NotifyWooshSound(30, 4);
    car->mAccel = 0;
    Frames(2, 1.0 / 30);
    EXPECT_FALSE(s->WhooshSound->isPlaying());
}

// The 12 sources are made even so, which keeps the handles usable. With no sound table the crash
// factor is 0, and even a huge impulse starts nothing.
TEST_F(CarSoundTest, WithoutTheSoundManagerTheCarIsSilent) {
    Car* car = MakeCar(false);
    CarSound* s = car->GetCarSound();
    EXPECT_EQ(s->allAudioSource.size(), 12u);
    EXPECT_FLOAT_EQ(s->crashSoundFactor, 0);
    engine::Collision hit;
    hit.impulse = Vector3(0, 0, 1e6f);
    s->OnCollisionEnter(hit);
    s->PlayShiftGearSound();
    EXPECT_FALSE(s->crashAudioSource->isPlaying());
    EXPECT_FALSE(s->shiftGearAudioSource->isPlaying());
}

// The sound device: the voices it plays now, each with its loudness.
class Speakers : public engine::AudioBackend {
public:
    void Play(engine::VoiceId voice, const std::shared_ptr<engine::AudioClip>&, const engine::VoiceParams& p) override {
        volumes[voice] = p.volume;
    }
    void Update(engine::VoiceId voice, const engine::VoiceParams& p) override { volumes[voice] = p.volume; }
    void Stop(engine::VoiceId voice) override { volumes.erase(voice); }
    void SetListener(const Vector3&, const engine::Quaternion&) override {}
    // How many voices a player would hear.
    int Audible() const {
        // A voice at volume 0 is playing but can't be heard, so it isn't counted; crossfade
        // samples are often in that state.
        return static_cast<int>(
            std::count_if(volumes.begin(), volumes.end(), [](const auto& v) { return v.second > 0; }));
    }
    std::map<engine::VoiceId, float> volumes;
};

class CarSoundBeforeTheFirstFrame : public CarSoundTest {
protected:
    void SetUp() override {
        CarSoundTest::SetUp();
        auto device = std::make_unique<Speakers>();
        // A plain pointer kept for the checks, taken before ownership moves to the audio system.
        // It is meant for use only until TearDown replaces the device.
        speakers = device.get();
        engine::Audio::SetBackend(std::move(device));
    }
    void TearDown() override {
        engine::Audio::SetBackend(nullptr);
        CarSoundTest::TearDown();
    }
    // A new car that is asked for every one-off sound before it has had a frame.
    CarSound* AskedForEverythingEarly() {
        Car* car = CreateCar(CarResources::StockRecords().at(0));
        CarSound* s = car->GetCarSound();
        s->PlayShiftGearSound();
        s->PlayAfterBurnerSound();
        s->NotifyWooshSound(30, 4);
        engine::Collision hit;
        hit.impulse = Vector3(0, 0, 1e5f);
        s->OnCollisionEnter(hit);
        return s;
    }
    Speakers* speakers = nullptr;
};

// Separates two kinds of sound. One-off requests made too early are forgotten, while the engine
// needs no request and is audible after a single frame.
TEST_F(CarSoundBeforeTheFirstFrame, SoundsAskedForAreNotHeardThenOrLaterAndTheEngineStartsWithTheFrame) {
    CarSound* s = AskedForEverythingEarly();
    EXPECT_TRUE(s->allAudioSource.empty()) << "nothing can sound before the sources are made";
    Frames(1);
    for (const engine::AudioSource* oneOff :
         {s->shiftGearAudioSource.Get(), s->AfterBurnerSound.Get(), s->WhooshSound.Get(), s->crashAudioSource.Get()}) {
        ASSERT_NE(oneOff, nullptr);
        EXPECT_FALSE(oneOff->isPlaying()) << "a sound asked for before the first frame is dropped, not saved up";
    }
    EXPECT_GT(speakers->Audible(), 0) << "the engine runs from the first frame";
}

TEST_F(CarSoundBeforeTheFirstFrame, ACarStoppedBeforeItsFirstFrameStaysSilent) {
    CarSound* s = AskedForEverythingEarly();
    // There are no sources to disable at this point, so the car has to remember the shutdown until
    // the first frame, when the engine would otherwise start.
    s->ShutDownSound(); // the race ended before the car had a frame
    Frames(3);
    EXPECT_EQ(speakers->Audible(), 0);
    for (const auto& source : s->allAudioSource) EXPECT_FALSE(source->enabled());
}

} // namespace

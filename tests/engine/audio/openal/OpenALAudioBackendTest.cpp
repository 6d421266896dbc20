// The OpenAL device backend, heard through a loopback device: the tests render what the player
// would hear into memory and measure it (loudness per channel, pitch by zero crossings).
#include "engine/audio/openal/OpenALAudioBackend.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <vector>

using namespace engine;

namespace {

constexpr int kRate = 48000;
constexpr int kFramesPerStep = kRate / 60;

// OpenAL reads its driver list once, at its first use in the process: the tests that open the
// default device get the null output, which needs no sound hardware.
class NullOutput : public ::testing::Environment {
public:
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }
};
const auto* const kNullOutput = ::testing::AddGlobalTestEnvironment(new NullOutput);

// A clip of sine tones: each (frequency, seconds) piece after the other.
std::shared_ptr<AudioClip> Tones(std::vector<std::pair<float, float>> pieces, int rate = 44100,
                                 float amplitude = 0.5f) {
    std::vector<float> data;
    double phase = 0;
    for (auto [hz, seconds] : pieces) {
        const int n = static_cast<int>(seconds * static_cast<float>(rate));
        for (int i = 0; i < n; ++i) {
            data.push_back(amplitude * static_cast<float>(std::sin(phase)));
            phase += 2 * std::numbers::pi * hz / rate;
        }
    }
    const int samples = static_cast<int>(data.size());
    return AudioClip::Create("tones", samples, 1, rate, std::move(data));
}

// One channel (0 left, 1 right) of interleaved stereo.
std::vector<float> Channel(const std::vector<float>& stereo, int channel) {
    std::vector<float> out;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
    return out;
}

float Rms(std::span<const float> samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float Peak(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// Upward zero crossings per second: a tone's frequency, and for any sound a rate that scales
// exactly with the playback speed.
float CrossingRate(std::span<const float> samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    return static_cast<float>(crossings) * kRate / static_cast<float>(samples.size());
}

class OpenALTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        auto backend = OpenALAudioBackend::OpenLoopback(kRate, error);
        ASSERT_NE(backend, nullptr) << error;
        device = backend.get();
        Audio::SetBackend(std::move(backend));
        ear = GameObject::Create("Ear");
        ear->AddComponent<AudioListener>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Audio::SetBackend(nullptr);
    }

    AudioSource* Source(const std::shared_ptr<AudioClip>& clip, Vector3 position = Vector3::zero, float blend = 0,
                        bool loop = true) {
        GameObject* go = GameObject::Create("Sound");
        go->transform().set_position(position);
        auto* source = go->AddDisabledComponent<AudioSource>();
        source->set_clip(clip);
        source->set_loop(loop);
        source->set_spatialBlend(blend);
        source->set_playOnAwake(false);
        source->set_enabled(true);
        source->Play();
        return source;
    }

    // Runs frames of the game and renders the sound of each: `seconds` of stereo output.
    std::vector<float> Listen(float seconds) {
        std::vector<float> out;
        const int steps = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < steps; ++i) {
            Frames(1);
            const std::vector<float> part = device->Render(kFramesPerStep);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    OpenALAudioBackend* device = nullptr;
    GameObject* ear = nullptr;
};

TEST(OpenALDevice, NoDeviceOfThatNameIsAnErrorNotACrash) {
    std::string error;
    EXPECT_EQ(OpenALAudioBackend::Open("no such sound card", error), nullptr);
    EXPECT_NE(error.find("no such sound card"), std::string::npos) << error;
}

// The engine loop is a looping clip whose pitch the car sets from its engine speed: what is
// heard must speed up and slow down with it, also while the engine speed changes.
TEST_F(OpenALTest, TheEngineLoopsPitchFollowsTheEngineSpeed) {
    constexpr float kRecordedRpm = 3000, kToneHz = 220;
    AudioSource* engineLoop = Source(Tones({{kToneHz, 1.0f}}));
    Listen(0.1f);
    for (float rpm : {3000.0f, 1500.0f, 4500.0f, 6000.0f, 2000.0f}) {
        SCOPED_TRACE(rpm);
        engineLoop->set_pitch(rpm / kRecordedRpm);
        Listen(1.0f / 30); // the change reaches the device
        const std::vector<float> heard = Channel(Listen(0.5f), 0);
        EXPECT_NEAR(CrossingRate(heard), kToneHz * rpm / kRecordedRpm, kToneHz * rpm / kRecordedRpm * 0.03f);
    }
}

// The same with a real engine sample from the game's sounds, whose pitch is not one tone.
TEST_F(OpenALTest, ARealEngineSampleSpeedsUpWithThePitch) {
    auto clip = AudioClip::FromWav(STREETRACE_SOURCE_DIR "/resources/sound/enginesound/v8_01.wav");
    AudioSource* engineLoop = Source(clip);
    Listen(0.1f);
    const float base = CrossingRate(Channel(Listen(1.0f), 0));
    ASSERT_GT(base, 20);
    for (float pitch : {0.7f, 1.4f, 2.0f}) {
        SCOPED_TRACE(pitch);
        engineLoop->set_pitch(pitch);
        Listen(1.0f / 30);
        EXPECT_NEAR(CrossingRate(Channel(Listen(1.0f), 0)) / base, pitch, pitch * 0.08f);
    }
}

TEST_F(OpenALTest, PauseSilencesEverySourceAndUnpauseBringsThemBack) {
    Source(Tones({{300, 1.0f}}));                      // 2D loop
    Source(Tones({{500, 1.0f}}), Vector3(2, 0, 3), 1); // 3D loop near the ear
    Source(Tones({{700, 8.0f}}));                      // a streamed clip (music)
    AudioSource* shots = Source(Tones({{900, 1.0f}}), Vector3::zero, 0, false);
    shots->Stop();
    shots->PlayOneShot(Tones({{900, 3.0f}}));
    Listen(0.1f);
    ASSERT_GT(Rms(Channel(Listen(0.2f), 0)), 0.1f);

    AudioListener::set_pause(true);
    Listen(1.0f / 30);
    const std::vector<float> paused = Listen(0.5f);
    EXPECT_LT(Peak(paused), 1e-4f) << "every source is silent while paused";

    AudioListener::set_pause(false);
    Listen(1.0f / 30);
    EXPECT_GT(Rms(Channel(Listen(0.2f), 0)), 0.1f);
}

TEST_F(OpenALTest, MasterVolumeScalesEverySource) {
    Source(Tones({{300, 1.0f}}));
    Source(Tones({{500, 1.0f}}), Vector3(0, 0, 1), 1);
    Listen(0.1f);
    const float full = Rms(Channel(Listen(0.5f), 0));
    AudioListener::set_volume(0.5f);
    Listen(1.0f / 30);
    EXPECT_NEAR(Rms(Channel(Listen(0.5f), 0)) / full, 0.5f, 0.03f);
    AudioListener::set_volume(0);
    Listen(1.0f / 30);
    EXPECT_LT(Peak(Listen(0.2f)), 1e-4f);
}

// Engine space is left-handed (x right, z forward); a mix-up of handedness swaps the ears.
struct PanCase {
    const char* name;
    Vector3 source;
    float listenerYaw;
    int louder; // 0 left, 1 right, -1 both alike
};

TEST_F(OpenALTest, ThreeDSourcesAreHeardFromTheirSideOfTheListener) {
    const std::vector<PanCase> cases = {
        {"right", Vector3(5, 0, 0), 0, 1},
        {"left", Vector3(-5, 0, 0), 0, 0},
        {"ahead", Vector3(0, 0, 5), 0, -1},
        {"right, listener turned round", Vector3(5, 0, 0), 180, 0},
        {"ahead, listener turned right", Vector3(0, 0, 5), 90, 0},
        {"a 2D source far to the right", Vector3(1000, 0, 0), 0, -1},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.name);
        ear->transform().set_rotation(Quaternion::Euler(0, c.listenerYaw, 0));
        const bool is2D = std::string(c.name).find("2D") != std::string::npos;
        AudioSource* source = Source(Tones({{400, 1.0f}}), c.source, is2D ? 0.0f : 1.0f);
        source->minDistance = 10;
        Listen(0.1f);
        const std::vector<float> heard = Listen(0.3f);
        const float left = Rms(Channel(heard, 0)), right = Rms(Channel(heard, 1));
        ASSERT_GT(left + right, 0.05f);
        if (c.louder == 1) {
            EXPECT_GT(right, 2 * left);
        } else if (c.louder == 0) {
            EXPECT_GT(left, 2 * right);
        } else {
            EXPECT_NEAR(left / right, 1, 0.05f);
        }
        Destroy(&source->gameObject());
    }
}

TEST_F(OpenALTest, LoudnessFallsWithDistanceBetweenMinAndMaxDistance) {
    struct Case {
        float distance, relative;
    };
    // minDistance 2, maxDistance 20: full within 2 m, then 2 / distance, held from 20 m on.
    const std::vector<Case> cases = {{1, 1}, {2, 1}, {4, 0.5f}, {8, 0.25f}, {20, 0.1f}, {60, 0.1f}};
    AudioSource* source = Source(Tones({{400, 1.0f}}), Vector3(0, 0, 1), 1);
    source->minDistance = 2;
    source->maxDistance = 20;
    Listen(0.1f);
    const float full = Rms(Channel(Listen(0.3f), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        source->transform().set_position(Vector3(0, 0, c.distance));
        Listen(1.0f / 30);
        EXPECT_NEAR(Rms(Channel(Listen(0.3f), 0)) / full, c.relative, 0.02f + 0.03f * c.relative);
    }
}

// Long clips are streamed a quarter second at a time: the stream must follow a seek, go on past
// what was queued at the start and wrap round when looping.
TEST_F(OpenALTest, AStreamedLoopSeeksAndWrapsRound) {
    auto clip = Tones({{300, 3.0f}, {600, 3.0f}}); // six seconds: streamed
    AudioSource* music = Source(clip);
    music->set_time(5.0f);
    Listen(1.0f / 30);
    const std::vector<float> heard = Channel(Listen(2.0f), 0);
    const auto window = [&](float from, float to) {
        return std::span<const float>(heard).subspan(static_cast<size_t>(from * kRate),
                                                     static_cast<size_t>((to - from) * kRate));
    };
    EXPECT_NEAR(CrossingRate(window(0.2f, 0.8f)), 600, 20) << "from the seek";
    EXPECT_NEAR(CrossingRate(window(1.2f, 1.9f)), 300, 15) << "round the end to the start";
    EXPECT_GT(Rms(window(1.2f, 1.9f)), 0.2f);
}

TEST_F(OpenALTest, StoppedAndDestroyedSourcesGoQuiet) {
    AudioSource* a = Source(Tones({{300, 1.0f}}));
    AudioSource* b = Source(Tones({{500, 8.0f}}));
    Listen(0.1f);
    a->Stop();
    Listen(1.0f / 30);
    EXPECT_NEAR(CrossingRate(Channel(Listen(0.5f), 0)), 500, 15) << "only the other one";
    Destroy(&b->gameObject());
    Listen(1.0f / 30);
    EXPECT_LT(Peak(Listen(0.3f)), 1e-4f);
}

TEST_F(OpenALTest, NonLoopingClipEndsOnItsOwn) {
    Source(Tones({{300, 0.25f}}), Vector3::zero, 0, false);
    const std::vector<float> heard = Channel(Listen(0.6f), 0);
    EXPECT_GT(Rms(std::span<const float>(heard).first(kRate / 10)), 0.1f);
    EXPECT_LT(Peak(std::span<const float>(heard).last(kRate / 5)), 1e-4f);
}

// What the game does without sound hardware in a window: the default device on OpenAL's null
// output. The device itself must hold every voice while paused.
TEST(OpenALNullOutput, TheDefaultDevicePausesAndResumesEveryVoice) {
    std::string error;
    auto backend = OpenALAudioBackend::Open("", error);
    ASSERT_NE(backend, nullptr) << error;
    OpenALAudioBackend* device = backend.get();
    Engine::SetClock(std::make_unique<VirtualClock>());
    Engine::Reset();
    Audio::SetBackend(std::move(backend));
    // The engine loop, a 3D tone and a streamed clip.
    const std::vector<std::shared_ptr<AudioClip>> clips = {
        AudioClip::FromWav(STREETRACE_SOURCE_DIR "/resources/sound/enginesound/v8_01.wav"), Tones({{300, 1.0f}}),
        Tones({{400, 6.0f}})};
    for (size_t i = 0; i < clips.size(); ++i) {
        auto* source = GameObject::Create("Sound")->AddComponent<AudioSource>();
        source->set_loop(true);
        source->set_spatialBlend(i == 1 ? 1.0f : 0.0f);
        source->set_clip(clips[i]);
        source->Play();
    }
    auto states = [&] {
        std::vector<VoiceState> s = device->voiceStates();
        std::sort(s.begin(), s.end());
        return s;
    };
    Engine::Step(1.0 / 60);
    EXPECT_EQ(states(), std::vector<VoiceState>(3, VoiceState::Playing));
    AudioListener::set_pause(true);
    Engine::Step(1.0 / 60);
    EXPECT_EQ(states(), std::vector<VoiceState>(3, VoiceState::Paused));
    AudioListener::set_pause(false);
    Engine::Step(1.0 / 60);
    EXPECT_EQ(states(), std::vector<VoiceState>(3, VoiceState::Playing));
    Engine::Reset();
    EXPECT_TRUE(device->voiceStates().empty()) << "a reset stops everything on the device";
    Audio::SetBackend(nullptr);
}

} // namespace

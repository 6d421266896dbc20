#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tests/engine/resources/ResourceFolder.h"
#include "tests/support/EngineFixture.h"

#include <sndfile.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A ramp of values, so decoding can be checked sample by sample.
float RampValue(size_t i) { return static_cast<float>(i % 200) / 200.0f - 0.5f; }

void WriteWav(const std::filesystem::path& file, int frames, int channels, int rate) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
    std::vector<float> data(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < data.size(); ++i) data[i] = RampValue(i);
    sf_writef_float(sound, data.data(), frames);
    sf_close(sound);
}

struct Call {
    std::string what;
    VoiceId voice = 0;
    VoiceParams params;
};

// Remembers what the audio system asked of the device.
class RecordingBackend : public AudioBackend {
public:
    std::vector<Call> calls;
    Vector3 ear;
    void Play(VoiceId v, const std::shared_ptr<AudioClip>&, const VoiceParams& p) override {
        calls.push_back({"play", v, p});
    }
    void Update(VoiceId v, const VoiceParams& p) override { calls.push_back({"update", v, p}); }
    void Stop(VoiceId v) override { calls.push_back({"stop", v, {}}); }
    void SetListener(const Vector3& position, const Quaternion&) override { ear = position; }
    std::vector<Call> Take() { return std::exchange(calls, {}); }
};

// Plays its source from inside Update.
struct PlaysInUpdate : Component {
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        GetComponent<AudioSource>()->Play();
    }
};

class AudioTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterAudioTypes();
        second = AudioClip::Create("second", 100, 1, 100); // 1 s of silence
    }
    void TearDown() override {
        EngineTest::TearDown();
        Audio::SetBackend(nullptr);
    }
    // A playing source of a one-second clip.
    AudioSource* Source(const std::string& name = "speaker") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->set_clip(second);
        s->Play();
        return s;
    }
    RecordingBackend* Record() {
        auto backend = std::make_unique<RecordingBackend>();
        RecordingBackend* raw = backend.get();
        Audio::SetBackend(std::move(backend));
        return raw;
    }

    std::shared_ptr<AudioClip> second;
};

TEST_F(AudioTest, ClipsDecodeFromWavFilesDirectlyAndThroughResources) {
    ResourceFolder folder;
    WriteWav(folder.root() / "Sounds/Beep.wav", 22050, 2, 44100);
    folder.Write("Sounds/Bad.wav", "not a sound");
    auto clip = AudioClip::FromWav(folder.root() / "Sounds/Beep.wav");
    EXPECT_EQ(clip->samples(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    ASSERT_EQ(clip->data().size(), 44100u);
    for (size_t i : {0u, 1u, 199u, 44099u}) EXPECT_NEAR(clip->data()[i], RampValue(i), 1e-4) << i;

    RegisterAudioLoaders();
    Resources::SetRoot(folder.root());
    auto loaded = Resources::Load<AudioClip>("sounds/BEEP");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name(), "Beep");
    EXPECT_EQ(Resources::Load<TextAsset>("Sounds/Beep"), nullptr);
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Bad.wav"));

    EXPECT_EQ(AudioClip::Create("nothing", 10, 1, 0)->length(), 0.0f);
    EXPECT_EQ(AudioClip::Create("silence", 10, 2, 10)->data().size(), 20u);
    EXPECT_THROW(AudioClip::Create("short", 10, 2, 10, std::vector<float>(5)), std::invalid_argument);
}

TEST_F(AudioTest, PlayAdvancesWithRealTimeAndPitchLoopsAndStopsAtTheEnd) {
    Time::set_timeScale(0); // the audio clock is real time
    struct Case {
        float pitch;
        bool loop;
        int frames;
        float time;
        bool playing;
    };
    const Case cases[] = {
        {1, false, 3, 0.3f, true},    {2, false, 3, 0.6f, true},
        {0.5f, false, 4, 0.2f, true}, {1, true, 12, 0.2f, true},   // wrapped past the end
        {2, true, 7, 0.4f, true},     {1, false, 12, 0.0f, false}, // ended: stopped and rewound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " frames " << c.frames);
        AudioSource* s = Source();
        s->set_pitch(c.pitch);
        s->set_loop(c.loop);
        Frames(c.frames, 0.1);
        EXPECT_NEAR(s->time(), c.time, 1e-4);
        EXPECT_EQ(s->isPlaying(), c.playing);
        DestroyImmediate(&s->gameObject());
    }

    // No time passes in the frame Play is called.
    GameObject* go = GameObject::Create("late");
    auto* s = go->AddComponent<AudioSource>();
    s->set_clip(second);
    go->AddComponent<PlaysInUpdate>();
    Frames(1, 0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    Frames(1, 0.1);
    EXPECT_NEAR(s->time(), 0.1f, 1e-4);
}

TEST_F(AudioTest, PausedSourcesHoldTheirTime) {
    AudioSource* s = Source();
    Frames(2, 0.1);
    AudioListener::set_pause(true);
    Frames(3, 0.1);
    EXPECT_NEAR(s->time(), 0.2f, 1e-4);
    AudioListener::set_pause(false);
    Frames(1, 0.1);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(2, 0.1);
    EXPECT_NEAR(s->time(), 0.3f, 1e-4);
    s->UnPause();
    Frames(1, 0.1);
    EXPECT_NEAR(s->time(), 0.4f, 1e-4);

    AudioListener::set_pause(true);
    Engine::Reset();
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(AudioTest, SourceWithoutAClipIsSilent) {
    RecordingBackend* backend = Record();
    auto* s = GameObject::Create("empty")->AddComponent<AudioSource>();
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    LogCapture log;
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayOneShot"));
    Frames(3, 0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_TRUE(backend->calls.empty());
}

TEST_F(AudioTest, BackendHearsTheEffectiveVolumeAndEveryVoiceStops) {
    RecordingBackend* backend = Record();
    GameObject* ear = GameObject::Create("ear");
    ear->transform().set_position({0, 0, -5});
    ear->AddComponent<AudioListener>();
    AudioListener::set_volume(0.5f);
    AudioSource* s = Source();
    s->transform().set_position({1, 2, 3});
    s->set_volume(3);
    EXPECT_EQ(s->volume(), 1.0f);
    s->set_volume(0.5f);
    s->set_pitch(1.5f);
    s->set_spatialBlend(1);

    Frames(1, 0.1);
    auto calls = backend->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "play");
    EXPECT_FLOAT_EQ(calls[0].params.volume, 0.25f);
    EXPECT_FLOAT_EQ(calls[0].params.pitch, 1.5f);
    EXPECT_EQ(calls[0].params.position, Vector3(1, 2, 3));
    EXPECT_EQ(calls[0].params.spatialBlend, 1.0f);
    EXPECT_EQ(backend->ear, Vector3(0, 0, -5));
    const VoiceId clipVoice = calls[0].voice;

    s->set_mute(true);
    Frames(1, 0.1);
    calls = backend->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "update");
    EXPECT_NEAR(calls[0].params.time, 0.3f, 1e-4); // two frames of 0.1 s at pitch 1.5
    EXPECT_EQ(calls[0].params.volume, 0.0f);

    s->set_mute(false);
    s->PlayOneShot(second, 0.5f);
    Frames(1, 0.1);
    calls = backend->Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].what, "play");
    EXPECT_NE(calls[1].voice, clipVoice);
    EXPECT_FLOAT_EQ(calls[1].params.volume, 0.125f);
    const VoiceId shotVoice = calls[1].voice;

    s->Stop();
    Frames(1, 0.1);
    calls = backend->Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what + calls[1].what, "stopstop");
    EXPECT_EQ(calls[0].voice, clipVoice);
    EXPECT_EQ(calls[1].voice, shotVoice);

    s->Play();
    Frames(1, 0.1);
    backend->Take();
    DestroyImmediate(&s->gameObject()); // a destroyed source stops at once
    calls = backend->Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "stop");
}

// What a source is set to, on itself or through its controls, is what the device hears from
// it; a source made after others were destroyed starts at full volume and pitch 1.
TEST_F(AudioTest, TheDeviceHearsEachSourcesOwnVolumeAndPitch) {
    RecordingBackend* backend = Record();
    struct Case {
        float volume, pitch;
        bool throughControls;
        float heard; // the volume after clamping
    };
    const std::vector<Case> cases = {
        {0.25f, 1.5f, false, 0.25f},
        {0.75f, 0.5f, true, 0.75f},
        {3.0f, 2.0f, true, 1.0f},
        {-1.0f, 1.0f, false, 0.0f},
    };
    std::vector<AudioSource*> sources;
    for (const Case& c : cases) {
        AudioSource* s = Source();
        if (c.throughControls) {
            s->controls().set_volume(c.volume);
            s->controls().set_pitch(c.pitch);
        } else {
            s->set_volume(c.volume);
            s->set_pitch(c.pitch);
        }
        sources.push_back(s);
    }
    Frames(1, 0.1);
    auto calls = backend->Take();
    ASSERT_EQ(calls.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sources[i]->volume(), cases[i].heard);
        EXPECT_EQ(sources[i]->controls().volume(), cases[i].heard);
        EXPECT_EQ(sources[i]->pitch(), cases[i].pitch);
        EXPECT_FLOAT_EQ(calls[i].params.volume, cases[i].heard);
        EXPECT_FLOAT_EQ(calls[i].params.pitch, cases[i].pitch);
    }

    Destroy(&sources[0]->gameObject());
    Destroy(&sources[2]->gameObject());
    Frames(1, 0.1);
    backend->Take();
    AudioSource* later = Source("later");
    AudioSource* last = Source("last");
    for (AudioSource* s : {later, last}) {
        EXPECT_EQ(s->volume(), 1.0f);
        EXPECT_EQ(s->pitch(), 1.0f);
    }
    last->set_volume(0.5f);
    Frames(1, 0.1);
    calls = backend->Take();
    ASSERT_EQ(calls.size(), 4u); // the two left, then the two new ones
    const std::vector<std::pair<float, float>> heard = {{0.75f, 0.5f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}};
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(calls[i].params.volume, heard[i].first);
        EXPECT_FLOAT_EQ(calls[i].params.pitch, heard[i].second);
    }
}

// With no device the sources keep time and finished one-shots go; a device set later hears
// what plays then, where and as loud as it is then.
TEST_F(AudioTest, ADeviceSetLaterHearsWhatPlaysNow) {
    AudioSource* s = Source();
    s->set_loop(true);
    s->PlayOneShot(second, 0.5f);
    Frames(3, 0.1);
    s->PlayOneShot(second, 0.25f);
    Frames(8, 0.1); // the first one-shot has ended; the second plays on
    EXPECT_NEAR(s->time(), 0.1f, 1e-4);
    s->transform().set_position({4, 0, 1});
    s->set_volume(0.8f);
    GameObject* ear = GameObject::Create("ear");
    ear->transform().set_position({0, 1, 0});
    ear->AddComponent<AudioListener>();

    RecordingBackend* backend = Record();
    Frames(1, 0.1);
    const auto calls = backend->Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what + calls[1].what, "playplay");
    EXPECT_NEAR(calls[0].params.time, 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(calls[0].params.volume, 0.8f);
    EXPECT_EQ(calls[0].params.position, Vector3(4, 0, 1));
    EXPECT_NEAR(calls[1].params.time, 0.9f, 1e-4);
    EXPECT_FLOAT_EQ(calls[1].params.volume, 0.2f); // the second one-shot, at its scale
    EXPECT_EQ(backend->ear, Vector3(0, 1, 0));
    Frames(1, 0.1); // the clip plays on, the one-shot has ended
    const auto next = backend->Take();
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0].what + next[1].what, "updatestop");
}

// An idle source is passed over while there is no device; starting it, by its clip or by a
// one-shot alone, sets it going from the next frame, and a device set later hears it only
// while it plays.
TEST_F(AudioTest, AnIdleSourceGoesAgainWhenStarted) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> start;
        float clipTime; // after half a second
    };
    const Case cases[] = {
        {"the clip", [](AudioSource& s) { s.Play(); }, 0.5f},
        {"a one-shot", [this](AudioSource& s) { s.PlayOneShot(second, 0.5f); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = GameObject::Create("idle")->AddComponent<AudioSource>();
        s->set_clip(second);
        Frames(3, 0.1);
        EXPECT_FALSE(s->isPlaying());
        c.start(*s);
        Frames(5, 0.1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), c.clipTime, 1e-4);
        Frames(6, 0.1); // past the end of the one-second clip
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0f);

        RecordingBackend* backend = Record();
        Frames(2, 0.1);
        EXPECT_TRUE(backend->Take().empty()) << "an idle source tells the device nothing";
        c.start(*s);
        Frames(1, 0.1);
        const auto calls = backend->Take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].what, "play");
        Audio::SetBackend(nullptr);
        DestroyImmediate(&s->gameObject());
    }
}

// Several sources through a session of play, pause, stop, one-shots, a device set later, a
// source disabled while playing and one destroyed mid-sound: each frame the device is told about
// every voice that needs it, source by source in the order the sources were last enabled (not
// the order they started in), and nothing about the idle ones.
TEST_F(AudioTest, TheDeviceHearsEveryBusySourceInEnableOrder) {
    auto shot = AudioClip::Create("shot", 45, 1, 100); // 0.45 s
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 5; ++i) {
        auto* s = GameObject::Create(std::string(1, static_cast<char>('A' + i)))->AddComponent<AudioSource>();
        s->set_clip(second);
        s->transform().set_position({static_cast<float>(i), 0, 0}); // tells the sources apart on the device
        sources.push_back(s);
    }
    AudioSource *a = sources[0], *b = sources[1], *c = sources[2], *d = sources[3], *e = sources[4];
    b->set_loop(true);

    // Each call as "<what> <source><* for a one-shot>", a frame's calls after "|".
    std::vector<std::string> heard;
    std::map<VoiceId, std::string> names;
    class Device : public AudioBackend {
    public:
        Device(std::vector<std::string>& out, std::map<VoiceId, std::string>& names) : out_(out), names_(names) {}
        void Play(VoiceId v, const std::shared_ptr<AudioClip>& clip, const VoiceParams& p) override {
            names_[v] = std::string(1, static_cast<char>('A' + static_cast<int>(p.position.x))) +
                        (clip->name() == "shot" ? "*" : "");
            out_.push_back("play " + names_[v] + (p.paused ? " paused" : ""));
        }
        void Update(VoiceId v, const VoiceParams& p) override {
            out_.push_back("update " + names_.at(v) + (p.paused ? " paused" : ""));
        }
        void Stop(VoiceId v) override { out_.push_back("stop " + names_.at(v)); }
        void SetListener(const Vector3&, const Quaternion&) override { out_.push_back("|"); }

    private:
        std::vector<std::string>& out_;
        std::map<VoiceId, std::string>& names_;
    };

    struct Step {
        std::function<void()> act; // before the frame
        const char* heard;         // from the act on, to the end of the frame
    };
    const std::vector<Step> steps = {
        {[&] { c->Play(); a->PlayOneShot(shot); }, ""}, // no device yet
        {[&] { b->Play(); d->Play(); }, ""},
        {[&] { d->Pause(); }, ""},
        {[&] { Audio::SetBackend(std::make_unique<Device>(heard, names)); }, "play A*, play B, play C, play D paused"},
        // Enabled again (it plays on awake), A now mixes after E, which starts later.
        {[&] { a->set_enabled(false); a->set_enabled(true); a->Play(); },
         "stop A*, update B, update C, update D paused, play A"},
        {[&] { e->PlayOneShot(shot); c->Stop(); }, "update B, stop C, update D paused, play E*, update A"},
        {[&] { DestroyImmediate(&b->gameObject()); d->UnPause(); }, "stop B, update D, update E*, update A"},
        {[&] { c->set_enabled(false); c->set_enabled(true); c->PlayOneShot(shot); },
         "update D, update E*, update A, play C, play C*"},
        {[] {}, "update D, update E*, update A, update C, update C*"},
        {[] {}, "update D, stop E*, update A, update C, update C*"},
        {[] {}, "update D, update A, update C, update C*"},
        {[] {}, "update D, update A, update C, stop C*"},
        {[] {}, "update D, update A, update C"},
        {[] {}, "update D, stop A, update C"},
        {[] {}, "stop D, update C"},
        {[] {}, "update C"},
        {[] {}, "stop C"},
        {[] {}, ""}, // all idle: the device hears of nothing
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        heard.clear();
        steps[i].act();
        Frames(1, 0.1);
        std::string calls;
        for (const std::string& call : heard)
            if (call != "|") calls += (calls.empty() ? "" : ", ") + call;
        EXPECT_EQ(calls, steps[i].heard);
    }
    Audio::SetBackend(nullptr); // the device writes into this test's locals
}

TEST_F(AudioTest, FilesSetTheEditorFieldsAndCopiesKeepTheClip) {
    ResourceFolder folder;
    WriteWav(folder.root() / "Sounds/Horn.wav", 4410, 1, 44100);
    RegisterAudioLoaders();
    Resources::SetRoot(folder.root());
    auto tree = nlohmann::json::parse(R"({"name": "car", "components": [{"type": "AudioSource",
        "fields": {"clip": "Sounds/Horn", "volume": 2, "loop": true, "pitch": 0.5, "spatialBlend": 1}}]})");
    GameObject* car = ObjectTree::Build(tree, nullptr, nullptr, "test tree");
    auto* s = car->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->name(), "Horn");
    EXPECT_EQ(s->volume(), 1.0f); // clamped
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->pitch(), 0.5f);
    EXPECT_TRUE(s->isPlaying()); // playOnAwake

    // A clip made at run time has no path; the copy still gets the same clip.
    s->set_clip(second);
    GameObject* copy = Instantiate(car);
    EXPECT_EQ(copy->GetComponent<AudioSource>()->clip(), second);
    EXPECT_TRUE(copy->GetComponent<AudioSource>()->isPlaying());

    auto* quiet = GameObject::Create("quiet")->AddDisabledComponent<AudioSource>();
    quiet->set_clip(second);
    quiet->set_playOnAwake(false);
    quiet->set_enabled(true);
    EXPECT_FALSE(quiet->isPlaying());
}

} // namespace

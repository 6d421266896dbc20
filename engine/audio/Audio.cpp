#include "engine/audio/Audio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/AssetField.h"
#include "engine/resources/Resources.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

class AudioSystem : public EngineSystem {
public:
    void AfterUpdate() override { Audio::Mix(); }
    void OnReset() override {
        AudioListener::set_volume(1);
        AudioListener::set_pause(false);
    }
};

struct State {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    std::vector<Ref<AudioSource>> sources;     // enabled, in enable order
    std::vector<Ref<AudioListener>> listeners; // enabled, in enable order
    VoiceId nextVoice = 1;
    AudioSystem system;
    bool systemAdded = false;
};

State& S() {
    static State s;
    return s;
}

void EnsureSystem() {
    if (S().systemAdded) return;
    S().systemAdded = true;
    Engine::AddSystem(&S().system);
}

template <class T>
void Erase(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == item || !r; });
}

} // namespace

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    EnsureSystem();
    S().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    for (const auto& r : S().sources)
        if (AudioSource* s = r.Get()) s->ForgetBackend();
}

AudioBackend& Audio::backend() { return *S().backend; }

VoiceId Audio::NewVoiceId() { return S().nextVoice++; }

void Audio::Add(AudioSource* source) {
    EnsureSystem();
    Erase(S().sources, source);
    S().sources.emplace_back(source);
}
void Audio::Remove(AudioSource* source) { Erase(S().sources, source); }

void Audio::Add(AudioListener* listener) {
    EnsureSystem();
    Erase(S().listeners, listener);
    S().listeners.emplace_back(listener);
}
void Audio::Remove(AudioListener* listener) { Erase(S().listeners, listener); }

void Audio::Mix() {
    State& s = S();
    AudioBackend& backend = *s.backend;
    if (!backend.silent()) {
        AudioListener* ear = nullptr;
        for (const auto& r : s.listeners)
            if ((ear = r.Get())) break;
        if (ear) backend.SetListener(ear->transform().position(), ear->transform().rotation());
        else backend.SetListener(Vector3::zero, Quaternion::identity);
    }

    const double delta = Time::unscaledDeltaTime();
    const bool paused = AudioListener::pause();
    const float volume = AudioListener::volume();
    bool gone = false;
    for (const auto& r : s.sources) {
        if (AudioSource* source = r.Get()) source->Mix(delta, paused, volume, backend);
        else gone = true;
    }
    if (gone) std::erase_if(s.sources, [](const Ref<AudioSource>& r) { return !r; });
}

void RegisterAudioTypes() {
    TypeRegistry::Get()
        .Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("spatialBlend", &AudioSource::spatialBlend_)
        .Field("playOnAwake", &AudioSource::playOnAwake_)
        .Field("mute", &AudioSource::mute_)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("dopplerLevel", &AudioSource::dopplerLevel);
    TypeRegistry::Get().Register<AudioListener>("AudioListener");
}

void RegisterAudioLoaders() {
    auto load = [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return AudioClip::FromWav(file); };
    Resources::RegisterLoader(".wav", load, typeid(AudioClip));
    Resources::RegisterLoader(".ogg", load, typeid(AudioClip));
}

} // namespace engine

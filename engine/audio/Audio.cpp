/*
 * Steps the sources that have something to mix once a frame, through an engine system that is
 * added the first time a source, a listener or a backend arrives. Enabling a source gives it an
 * order number, waking it puts it into the busy list at that order, and Mix drops it again once
 * its work is done. All of this lives in one shared State, and a source's busy_ flag and
 * enabledOrder_ must change together with that list.
 */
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
    // A reset restores the global volume and pause but keeps the backend, the busy list and the
    // listeners.
    void OnReset() override {
        AudioListener::set_volume(1);
        AudioListener::set_pause(false);
    }
};

// An enabled source with something to mix; `order` is when it was last enabled.
struct BusySource {
    uint64_t order;
    Ref<AudioSource> source;
};

struct State {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    // Only the busy sources are visited: nearly all of a car's sources sit idle between their
    // sounds. Kept in enable order, the order every enabled source used to be mixed in.
    std::vector<BusySource> busy;
    // Starts at 1 because an enabledOrder_ of 0 marks a source that isn't enabled, which Wake
    // ignores.
    uint64_t nextOrder = 1;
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
    // The voices' playing state and time survive the swap; forgetting the old device makes the
    // next Sync call Play from where each voice stands.
    S().backend = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // Only a busy source can have a voice on the backend.
    for (const BusySource& b : S().busy)
        if (AudioSource* s = b.source.Get()) s->ForgetBackend();
}

AudioBackend& Audio::backend() { return *S().backend; }

VoiceId Audio::NewVoiceId() { return S().nextVoice++; }

void Audio::Add(AudioSource* source) {
    EnsureSystem();
    // Comes first so that a source added twice has one entry, under its newest number.
    Remove(source);
    source->enabledOrder_ = S().nextOrder++;
    if (source->HasWork()) Wake(source);
}

void Audio::Remove(AudioSource* source) {
    if (source->busy_) std::erase_if(S().busy, [&](const BusySource& b) { return b.source.Get() == source || !b.source; });
    source->busy_ = false;
    source->enabledOrder_ = 0;
}

void Audio::Wake(AudioSource* source) {
    if (source->busy_ || source->enabledOrder_ == 0) return;
    source->busy_ = true;
    std::vector<BusySource>& busy = S().busy;
    const uint64_t order = source->enabledOrder_;
    // Example: with orders 1 and 3 busy, waking order 2 finds the entry of 3 and inserts before
    // it, giving 1, 2, 3.
    auto at = std::upper_bound(busy.begin(), busy.end(), order,
                               [](uint64_t o, const BusySource& b) { return o < b.order; });
    busy.insert(at, BusySource{order, Ref<AudioSource>(source)});
}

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
    bool idle = false;
    for (const BusySource& b : s.busy) {
        AudioSource* source = b.source.Get();
        if (source) source->Mix(delta, paused, volume, backend);
        if (!source || !source->HasWork()) idle = true;
    }
    // Erasing waits until the loop is over, since it would invalidate the iteration, and is
    // skipped in frames where nothing went idle. Clearing busy_ lets a later Wake insert the
    // source again.
    if (idle) std::erase_if(s.busy, [](const BusySource& b) {
        AudioSource* source = b.source.Get();
        if (source && source->HasWork()) return false;
        if (source) source->busy_ = false;
        return true;
    });
}

void RegisterAudioTypes() {
    // Volume and pitch go through accessors because their values sit in AudioControls, not in a
    // field of the source.
    TypeRegistry::Get()
        .Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Property("volume", &AudioSource::volume, &AudioSource::LoadVolume)
        .Property("pitch", &AudioSource::pitch, &AudioSource::set_pitch)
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
    // One loader serves both extensions because FromWav leaves recognising the format to
    // libsndfile.
    auto load = [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return AudioClip::FromWav(file); };
    Resources::RegisterLoader(".wav", load, typeid(AudioClip));
    Resources::RegisterLoader(".ogg", load, typeid(AudioClip));
}

} // namespace engine

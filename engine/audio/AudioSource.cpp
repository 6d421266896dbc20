/*
 * Models what a source plays: one main voice for its clip and any number of one-shots. Play, Stop,
 * seeking and clip changes only alter the voices' state; MixBusy later moves their clocks on, and
 * Sync turns the difference between playing and onBackend into calls to the device. Disabling is
 * the exception and stops the device voices at once. Play and PlayOneShot wake the source so that
 * Audio mixes it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::AudioSource() : controls_(AudioControls::Acquire(id())) { main_.id = Audio::NewVoiceId(); }

AudioSource::~AudioSource() { AudioControls::Release(controls_); }

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    main_.playing = false;
    main_.time = 0;
    clip_ = std::move(clip);
}

void AudioSource::set_spatialBlend(float b) { spatialBlend_ = std::clamp(b, 0.0f, 1.0f); }

void AudioSource::set_time(float seconds) {
    const float length = clip_ ? clip_->length() : 0.0f;
    main_.time = std::clamp(seconds, 0.0f, length);
    // Sync sends Play rather than Update for a restart, and so the device jumps to the new time.
    if (main_.playing) main_.restart = true;
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    return main_.playing || std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.playing; });
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can't play the disabled AudioSource on '" + gameObject().name() + "'");
        return;
    }
    paused_ = false;
    if (!clip_) {
        main_.playing = false; // silence
        return;
    }
    // A stopped source starts at whatever time set_time left, while a playing or paused one goes
    // back to the beginning.
    if (main_.playing) main_.time = 0;
    main_.clip = clip_;
    main_.playing = true;
    main_.restart = true;
    main_.startFrame = Time::frameCount();
    Audio::Wake(this);
}

void AudioSource::Stop() {
    main_.playing = false;
    main_.time = 0;
    paused_ = false;
    for (Voice& v : oneShots_) v.playing = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can't play the disabled AudioSource on '" + gameObject().name() + "'");
        return;
    }
    if (!clip) {
        Log::Warning("PlayOneShot without a clip on '" + gameObject().name() + "'");
        return;
    }
    // paused_ stays as it is, unlike in Play, so a shot added to a paused source waits until the
    // pause ends.
    Voice v;
    v.id = Audio::NewVoiceId();
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    v.playing = true;
    v.restart = true;
    v.startFrame = Time::frameCount();
    oneShots_.push_back(std::move(v));
    Audio::Wake(this);
}

void AudioSource::Awake() {
    // Files set the fields directly.
    set_volume(volume());
    set_spatialBlend(spatialBlend_);
}

void AudioSource::OnEnable() {
    // Must precede Play, because Wake ignores a source that has no order number yet.
    Audio::Add(this);
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    // Comes before the clear, which would lose the ids of the one-shots, and isn't left to Sync,
    // as Mix no longer visits the source once it is removed.
    StopOnBackend();
    Stop();
    oneShots_.clear();
    Audio::Remove(this);
}

void AudioSource::Advance(Voice& v, double delta, bool loop) const {
    // A voice begun this frame stays put, so its first mix plays from the start time without
    // skipping a delta.
    if (!v.playing || v.startFrame == Time::frameCount()) return;
    const double length = v.clip->length();
    if (length <= 0) {
        v.playing = false;
        v.time = 0;
        return;
    }
    v.time += delta * controls_->pitch();
    if (loop) {
        // Example for a 2 s clip: 2.1 wraps to 0.1; with a negative pitch, -0.1 is still -0.1
        // after fmod and becomes 1.9.
        v.time = std::fmod(v.time, length);
        if (v.time < 0) v.time += length;
    } else if (v.time >= length || v.time < 0) {
        v.playing = false;
        v.time = 0;
    }
}

void AudioSource::Sync(Voice& v, const VoiceParams& params, AudioBackend& backend) {
    if (v.playing) {
        if (!v.onBackend || v.restart) backend.Play(v.id, v.clip, params);
        else backend.Update(v.id, params);
        v.onBackend = true;
        v.restart = false;
    } else if (v.onBackend) {
        backend.Stop(v.id);
        v.onBackend = false;
    }
}

void AudioSource::MixBusy(double unscaledDelta, bool listenerPaused, float listenerVolume, AudioBackend& backend) {
    const bool paused = paused_ || listenerPaused;
    if (!paused) {
        Advance(main_, unscaledDelta, loop_);
        for (Voice& v : oneShots_) Advance(v, unscaledDelta, false);
    }
    if (backend.silent()) {
        // Nothing to tell the device; a voice is played afresh once there is one (SetBackend
        // forgets what the former device had).
        std::erase_if(oneShots_, [](const Voice& v) { return !v.playing && !v.onBackend; });
        return;
    }
    VoiceParams params;
    params.volume = mute_ ? 0.0f : std::clamp(controls_->volume(), 0.0f, 1.0f) * listenerVolume;
    params.pitch = controls_->pitch();
    params.paused = paused;
    params.spatialBlend = std::clamp(spatialBlend_, 0.0f, 1.0f);
    params.minDistance = minDistance;
    params.maxDistance = maxDistance;
    params.dopplerLevel = dopplerLevel;
    params.position = transform().position();

    VoiceParams clipParams = params;
    clipParams.time = static_cast<float>(main_.time);
    clipParams.loop = loop_;
    Sync(main_, clipParams, backend);
    for (Voice& v : oneShots_) {
        VoiceParams shot = params;
        shot.time = static_cast<float>(v.time);
        // Example: source 0.5 × listener 0.8 gives 0.4, and a shot scaled by 0.5 plays at 0.2.
        shot.volume *= v.volumeScale;
        Sync(v, shot, backend);
    }
    // Runs after Sync, which clears onBackend as it sends Stop; a finished shot thus leaves the
    // list only when the device has been told.
    std::erase_if(oneShots_, [](const Voice& v) { return !v.playing && !v.onBackend; });
}

void AudioSource::ForgetBackend() {
    main_.onBackend = false;
    for (Voice& v : oneShots_) v.onBackend = false;
}

void AudioSource::StopOnBackend() {
    AudioBackend& backend = Audio::backend();
    if (main_.onBackend) backend.Stop(main_.id);
    for (Voice& v : oneShots_)
        if (v.onBackend) backend.Stop(v.id);
    ForgetBackend();
}

} // namespace engine

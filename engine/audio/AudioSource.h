#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioControls.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

// Plays clips. The model keeps the play position itself: while playing and not paused, time
// advances by the frame's real (unscaled) length × pitch, wraps when looping and stops at the
// end otherwise; no time passes in the frame Play is called. The audio system hands the
// result to the AudioBackend after Update. A source without a clip plays silence: isPlaying
// stays false.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A new clip stops the old one.
    void set_clip(std::shared_ptr<AudioClip> clip);
    float volume() const { return controls_->volume(); }
    void set_volume(float v) { controls_->set_volume(v); } // clamped to 0..1
    float pitch() const { return controls_->pitch(); }
    void set_pitch(float p) { controls_->set_pitch(p); }
    // The volume and pitch by themselves, for an owner that sets them every frame: the same
    // values as above, reached without reading the source.
    AudioControls& controls() { return *controls_; }
    bool loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }
    // 0: 2D, 1: 3D; clamped to 0..1.
    float spatialBlend() const { return spatialBlend_; }
    void set_spatialBlend(float b);
    // 3D attenuation: full volume within minDistance, then minDistance / distance, which stops
    // falling at maxDistance. dopplerLevel is kept for files; the device applies no Doppler shift.
    float minDistance = 1;
    float maxDistance = 500;
    float dopplerLevel = 1;
    bool mute() const { return mute_; }
    void set_mute(bool on) { mute_ = on; }
    // Play the clip whenever the source is enabled (default on).
    bool playOnAwake() const { return playOnAwake_; }
    void set_playOnAwake(bool on) { playOnAwake_ = on; }

    // Seconds into the clip. Setting it while playing seeks.
    float time() const { return static_cast<float>(main_.time); }
    void set_time(float seconds);
    // The clip or a one-shot is playing and the source is not paused.
    bool isPlaying() const;

    // Plays the clip from time() (from the start when it was already playing).
    void Play();
    // Stops the clip and the one-shots; time goes back to 0.
    void Stop();
    void Pause() { paused_ = true; }
    void UnPause() { paused_ = false; }
    // Plays `clip` once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Audio;
    friend void RegisterAudioTypes();

    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<AudioClip> clip;
        double time = 0;
        float volumeScale = 1;
        bool playing = false;
        bool onBackend = false; // the backend was told to play it
        bool restart = false;   // (re)start it on the backend: a new Play or a seek
        int64_t startFrame = -1;
    };

    // A voice to advance, tell the backend about or drop: the audio system visits the source.
    bool HasWork() const { return main_.playing || main_.onBackend || !oneShots_.empty(); }
    // One frame of the model, then the backend calls. Called by the audio system after Update.
    // Inline for the common case, idle on a silent device: nothing to advance, tell or drop.
    void Mix(double unscaledDelta, bool listenerPaused, float listenerVolume, AudioBackend& backend) {
        if (!main_.playing && oneShots_.empty() && backend.silent()) return;
        MixBusy(unscaledDelta, listenerPaused, listenerVolume, backend);
    }
    void MixBusy(double unscaledDelta, bool listenerPaused, float listenerVolume, AudioBackend& backend);
    void Advance(Voice& v, double delta, bool loop) const;
    static void Sync(Voice& v, const VoiceParams& params, AudioBackend& backend);
    // The backend changed: every playing voice starts again on the new one.
    void ForgetBackend();
    void StopOnBackend();

    // Files set the volume as it stands; Awake clamps it.
    void LoadVolume(float v) { controls_->volume_ = v; }

    // Editor fields (with the volume and pitch in controls_).
    std::shared_ptr<AudioClip> clip_;
    AudioControls* controls_;
    bool loop_ = false;
    float spatialBlend_ = 0;
    bool mute_ = false;
    bool playOnAwake_ = true;

    Voice main_;
    std::vector<Voice> oneShots_;
    bool paused_ = false;
    // Kept by the audio system: when the source was last enabled (0 while it is not) and
    // whether it is on the list of sources it mixes.
    uint64_t enabledOrder_ = 0;
    bool busy_ = false;
};

} // namespace engine

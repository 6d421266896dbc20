#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// One sound playing on the device: the clip of an AudioSource, or one of its one-shots.
using VoiceId = uint64_t;

// What a voice sounds like this frame.
struct VoiceParams {
    float time = 0;   // seconds into the clip
    float volume = 1; // effective: source volume × listener volume (× one-shot scale); 0 when muted
    float pitch = 1;
    bool loop = false;
    bool paused = false;    // the source or the listener is paused
    float spatialBlend = 0; // 0: 2D, 1: fully 3D at `position`
    Vector3 position;
    float minDistance = 1; // 3D attenuation range
    float maxDistance = 500;
    float dopplerLevel = 1;
};

// The sound device. The audio system tells it, once per frame after Update, which voices play
// and how; a real backend mixes them in real time between those calls.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a voice from params.time, or starts it again there (a new Play or a seek).
    virtual void Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, const VoiceParams& params) = 0;
    // Every later frame while the voice plays.
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // The ear, once per frame (the origin when there is no AudioListener).
    virtual void SetListener(const Vector3& position, const Quaternion& rotation) = 0;
    // True for a backend that plays nothing: the audio system then keeps the sources' clocks
    // but spares working out what each voice would sound like.
    virtual bool silent() const { return false; }
};

// No device (headless runs, tests): the sources' model still runs.
class NullAudioBackend : public AudioBackend {
public:
    void Play(VoiceId, const std::shared_ptr<AudioClip>&, const VoiceParams&) override {}
    void Update(VoiceId, const VoiceParams&) override {}
    void Stop(VoiceId) override {}
    void SetListener(const Vector3&, const Quaternion&) override {}
    bool silent() const override { return true; }
};

} // namespace engine

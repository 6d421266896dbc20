#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/openal/OpenALVoice.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The sound device on OpenAL Soft. 2D sources play at the ear; 3D sources fade with distance
// as minDistance / distance between their min and max distance (OpenAL's inverse clamped model)
// and pan around the listener. Sources never get a velocity: there is no Doppler shift.
// Pitch, volume (with the master volume already in it), looping and pause come from the
// source model each frame. Long clips are streamed.
class OpenALAudioBackend : public AudioBackend {
public:
    // The output device of that name (empty: the default one). Null, with the reason in
    // `error`, when there is none: the caller keeps the null backend.
    static std::unique_ptr<OpenALAudioBackend> Open(const std::string& deviceName, std::string& error);
    // A device that plays into memory (ALC_SOFT_loopback): Render mixes what would be heard.
    // Needs no sound hardware; for tests and offline rendering.
    static std::unique_ptr<OpenALAudioBackend> OpenLoopback(int frequency, std::string& error);
    ~OpenALAudioBackend() override;

    void Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetListener(const Vector3& position, const Quaternion& rotation) override;

    // Loopback devices only: the next `frames` frames of the mix, stereo interleaved floats.
    std::vector<float> Render(int frames);
    int frequency() const { return frequency_; }
    const std::string& deviceName() const { return deviceName_; }
    // What the device does with each voice it has.
    std::vector<VoiceState> voiceStates() const;

private:
    struct Device;
    OpenALAudioBackend(std::unique_ptr<Device> device, bool loopback, int frequency, std::string name);
    // The clip's whole-clip buffer, made once per clip; 0 for clips that are streamed.
    unsigned BufferFor(const std::shared_ptr<AudioClip>& clip);
    void ForgetDeadClips();

    struct CachedBuffer {
        std::weak_ptr<AudioClip> clip;
        unsigned buffer = 0;
    };

    std::unique_ptr<Device> device_;
    bool loopback_ = false;
    int frequency_ = 0;
    std::string deviceName_;
    std::map<VoiceId, std::unique_ptr<OpenALVoice>> voices_;
    std::unordered_map<const AudioClip*, CachedBuffer> buffers_;
    Vector3 listener_;
    bool warnedNoSource_ = false;
};

} // namespace engine

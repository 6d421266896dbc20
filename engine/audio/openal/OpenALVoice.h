#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

// What an OpenAL source is doing, as the device sees it.
enum class VoiceState { None, Playing, Paused, Stopped };

// One voice on the device: an OpenAL source playing a clip, either from one buffer that holds
// the whole clip or, for long clips (music), streamed through a few short buffers that are
// refilled every frame.
class OpenALVoice {
public:
    // `buffer` holds the whole clip; 0 streams it. Without a free source the voice stays silent
    // (valid() is false).
    OpenALVoice(std::shared_ptr<AudioClip> clip, unsigned buffer);
    ~OpenALVoice();
    OpenALVoice(const OpenALVoice&) = delete;
    OpenALVoice& operator=(const OpenALVoice&) = delete;

    bool valid() const { return source_ != 0; }
    // Plays from params.time (again, when it already plays).
    void Start(const VoiceParams& params, const Vector3& listener);
    // This frame's volume, pitch, place and pause; a streamed voice gets its next samples.
    void Apply(const VoiceParams& params, const Vector3& listener);
    VoiceState state() const;

    // Clips at least this long are streamed.
    static constexpr float kStreamSeconds = 5.0f;
    // Whole-clip buffers: 16-bit samples, mono or stereo (more channels are mixed to mono).
    static unsigned MakeBuffer(const AudioClip& clip);

private:
    static constexpr int kStreamBuffers = 4;
    static constexpr float kChunkSeconds = 0.25f;

    void SetParams(const VoiceParams& params, const Vector3& listener);
    // Refills the played stream buffers; true while there is still sound queued.
    bool Refill();
    // Fills `buffer` from the stream cursor; false at the end of a clip that doesn't loop.
    bool FillChunk(unsigned buffer);

    std::shared_ptr<AudioClip> clip_;
    unsigned source_ = 0;
    bool streamed_ = false;
    std::array<unsigned, kStreamBuffers> streamBuffers_{};
    int64_t cursor_ = 0; // next frame of the clip to queue
    bool loop_ = false;
    bool paused_ = false;
};

} // namespace engine

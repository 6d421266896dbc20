/*
 * Drives one OpenAL source, fed from a whole-clip buffer or from a queue of short chunks. Start
 * sets the parameters, moves to the requested time and plays; Apply repeats the parameters,
 * follows pause changes and, for a stream, refills the queue. cursor_ runs ahead of what is heard
 * by up to four chunks of 0.25 s, about one second at pitch 1, so a longer gap between Apply calls
 * can drain the queue. Both kinds of voice convert their samples through Pcm16.
 */
#include "engine/audio/openal/OpenALVoice.h"

#include "engine/audio/openal/OpenALSpace.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// OpenAL positions mono buffers in space but plays stereo ones unpanned, so the channel count
// decides whether a clip can be placed.
int OutputChannels(const AudioClip& clip) { return clip.channels() == 2 ? 2 : 1; }

// Frames [first, first + count) of the clip as 16-bit samples, mono or stereo.
std::vector<int16_t> Pcm16(const AudioClip& clip, int64_t first, int64_t count) {
    const int in = clip.channels();
    const int out = OutputChannels(clip);
    const std::vector<float>& data = clip.data();
    // The range must lie inside the clip: the samples are indexed directly below.
    std::vector<int16_t> pcm(static_cast<size_t>(count * out));
    // Clamping comes before scaling so that loud samples flatten instead of wrapping: 1.5 becomes
    // 32767, and 0.5 becomes 16384.
    auto convert = [](float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
    for (int64_t f = 0; f < count; ++f) {
        const size_t at = static_cast<size_t>((first + f) * in);
        if (out == in) {
            for (int c = 0; c < out; ++c) pcm[static_cast<size_t>(f * out + c)] = convert(data[at + c]);
        } else {
            // An average, not a sum, so four channels at 0.8 stay at 0.8 rather than clipping.
            float sum = 0;
            for (int c = 0; c < in; ++c) sum += data[at + c];
            pcm[static_cast<size_t>(f)] = convert(sum / static_cast<float>(in));
        }
    }
    return pcm;
}

void Upload(unsigned buffer, const AudioClip& clip, const std::vector<int16_t>& pcm) {
    const ALenum format = OutputChannels(clip) == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL copies the samples during this call, so the caller may free `pcm` afterwards.
    alBufferData(buffer, format, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.frequency());
}

} // namespace

unsigned OpenALVoice::MakeBuffer(const AudioClip& clip) {
    // Clears any error left by earlier calls, so the checks below report on this buffer alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    Upload(buffer, clip, Pcm16(clip, 0, clip.samples()));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

OpenALVoice::OpenALVoice(std::shared_ptr<AudioClip> clip, unsigned buffer) : clip_(std::move(clip)) {
    alGetError();
    alGenSources(1, &source_);
    if (alGetError() != AL_NO_ERROR) {
        source_ = 0;
        return;
    }
    // Sources never move on their own: no velocity, so no Doppler shift.
    alSource3f(source_, AL_VELOCITY, 0, 0, 0);
    streamed_ = buffer == 0;
    if (!streamed_) {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
        return;
    }
    alGenBuffers(kStreamBuffers, streamBuffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        // Without its stream buffers the voice is useless, so the source is given back and valid()
        // turns false. The destructor then has nothing to release.
        streamBuffers_ = {};
        alDeleteSources(1, &source_);
        source_ = 0;
    }
}

OpenALVoice::~OpenALVoice() {
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0); // detaches the clip's buffer and empties a stream's queue
    alDeleteSources(1, &source_);
    if (streamed_) alDeleteBuffers(kStreamBuffers, streamBuffers_.data());
}

void OpenALVoice::SetParams(const VoiceParams& p, const Vector3& listener) {
    alSourcef(source_, AL_GAIN, std::max(0.0f, p.volume));
    // Pitch 0 holds the voice where it is, as the source model does; OpenAL takes no negatives.
    alSourcef(source_, AL_PITCH, std::clamp(p.pitch, 0.0f, 16.0f));
    const float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) {
        // 2D: at the ear, no attenuation and no panning.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source_, AL_POSITION, 0, 0, 0);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    } else {
        // Part-3D sources are heard from a point that far along the way from the ear to them.
        const Vector3 at = ToOpenAL(Vector3::LerpUnclamped(listener, p.position, blend));
        // Positions are absolute here. With the ear at x = 0, the source at x = 10 and a blend of
        // 0.5, the sound comes from x = 5 and fades as if it were 5 away.
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source_, AL_POSITION, at.x, at.y, at.z);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 1);
        alSourcef(source_, AL_REFERENCE_DISTANCE, std::max(0.001f, p.minDistance));
        // The maximum is never below minDistance: 10 and 5 become 10 and 10, which gives full
        // volume at any distance.
        alSourcef(source_, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
    }
    loop_ = p.loop;
    // A stream leaves this off, since OpenAL would repeat the queued chunks; FillChunk wraps the
    // cursor instead.
    if (!streamed_) alSourcei(source_, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

void OpenALVoice::Start(const VoiceParams& p, const Vector3& listener) {
    if (!source_) return;
    alSourceStop(source_);
    SetParams(p, listener);
    const float length = clip_->length();
    const float time = std::clamp(p.time, 0.0f, length);
    if (streamed_) {
        // Empties the queue of an earlier Start, because a buffer can't be refilled while it is
        // attached.
        alSourcei(source_, AL_BUFFER, 0);
        cursor_ = std::min<int64_t>(static_cast<int64_t>(std::llround(time * clip_->frequency())), clip_->samples());
        for (unsigned buffer : streamBuffers_) {
            // A short remainder uses fewer buffers: 0.6 s fills chunks of 0.25, 0.25 and 0.1 s,
            // then stops.
            if (!FillChunk(buffer)) break;
            alSourceQueueBuffers(source_, 1, &buffer);
        }
    } else {
        alSourcef(source_, AL_SEC_OFFSET, time);
    }
    paused_ = p.paused;
    if (paused_) alSourcePause(source_); // a paused source starts from here when unpaused
    else alSourcePlay(source_);
}

void OpenALVoice::Apply(const VoiceParams& p, const Vector3& listener) {
    if (!source_) return;
    SetParams(p, listener);
    if (p.paused != paused_) {
        paused_ = p.paused;
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        // Pausing acts only on a playing source, so one started paused is still AL_INITIAL and
        // must be accepted when unpausing. AL_STOPPED is left out: a whole clip that has ended
        // would play again from the start.
        if (paused_ && state == AL_PLAYING) alSourcePause(source_);
        else if (!paused_ && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source_);
    }
    if (streamed_ && !paused_ && Refill()) {
        // The device ran dry (a long frame): go on from what is queued now.
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) alSourcePlay(source_);
    }
}

VoiceState OpenALVoice::state() const {
    if (!source_) return VoiceState::None;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING: return VoiceState::Playing;
    case AL_PAUSED: return VoiceState::Paused;
    case AL_INITIAL: return paused_ ? VoiceState::Paused : VoiceState::Stopped;
    default: return VoiceState::Stopped;
    }
}

bool OpenALVoice::Refill() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // At the end of a clip that doesn't loop, the buffer stays off the queue. The queue thus
        // shrinks to nothing, and the false result keeps Apply from restarting the source.
        if (FillChunk(buffer)) alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    return queued > 0;
}

bool OpenALVoice::FillChunk(unsigned buffer) {
    const int64_t total = clip_->samples();
    if (total <= 0) return false;
    if (cursor_ >= total) {
        if (!loop_) return false;
        cursor_ = 0;
    }
    // 11025 frames at 44100 Hz. The floor of 1 keeps a chunk from being empty at very low rates.
    const int64_t chunk =
        std::max<int64_t>(1, static_cast<int64_t>(kChunkSeconds * static_cast<float>(clip_->frequency())));
    // A looping clip wraps inside the chunk, so there is no gap at the seam.
    int64_t count = loop_ ? chunk : std::min(chunk, total - cursor_);
    std::vector<int16_t> pcm;
    pcm.reserve(static_cast<size_t>(count * OutputChannels(*clip_)));
    while (count > 0) {
        // With 1000 frames left of a looping clip and a chunk of 11025, the first run takes 1000,
        // the cursor wraps to 0 and the second run takes 10025.
        const int64_t run = std::min(count, total - cursor_);
        const std::vector<int16_t> part = Pcm16(*clip_, cursor_, run);
        pcm.insert(pcm.end(), part.begin(), part.end());
        cursor_ += run;
        count -= run;
        if (cursor_ >= total && loop_) cursor_ = 0;
    }
    Upload(buffer, *clip_, pcm);
    return true;
}

} // namespace engine

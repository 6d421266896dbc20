/*
 * Plays voices on an OpenAL device, either a real output or a loopback one that renders into
 * memory. Play builds an OpenALVoice and starts it, Update hands it the frame's parameters, and
 * erasing it from voices_ silences it. Clips shorter than kStreamSeconds share one cached buffer
 * per clip, while longer ones get buffer 0 and stream inside the voice. SetListener keeps the
 * ear's position for placing part-3D sources, so a voice takes a new position into account from
 * its next Play or Update.
 */
#include "engine/audio/openal/OpenALAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/openal/OpenALSpace.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace engine {

// Owns the ALC handles from the moment they are opened. The destructor copes with either one being
// null, so both open functions can return at any failed step and leave the cleanup to it.
struct OpenALAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    ~Device() {
        // The order matters: a context must not be current when it is destroyed, and OpenAL
        // refuses to close a device that still has a context.
        if (context) {
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // Makes the context current and sets what every source shares.
    bool Start(const ALCint* attributes, std::string& error) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            error = "the audio device refused a context (ALC error " + std::to_string(alcGetError(device)) + ")";
            return false;
        }
        // Gain is minDistance / distance, with the distance clamped to the source's range: for 2
        // and 50, a source 10 away plays at 0.2, and beyond 50 it stays at 0.04.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0);
        return true;
    }
};

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Device> device, bool loopback, int frequency, std::string name)
    : device_(std::move(device)), loopback_(loopback), frequency_(frequency), deviceName_(std::move(name)) {}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(const std::string& deviceName, std::string& error) {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device->device) {
        error = deviceName.empty() ? "no audio output device" : "no audio output device named '" + deviceName + "'";
        return nullptr;
    }
    if (!device->Start(nullptr, error)) return nullptr;
    ALCint frequency = 0;
    alcGetIntegerv(device->device, ALC_FREQUENCY, 1, &frequency);
    // Read before the constructor call below, whose arguments move `device` away.
    const char* name = alcGetString(device->device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenALAudioBackend>(
        new OpenALAudioBackend(std::move(device), false, frequency, name ? name : "OpenAL"));
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int frequency, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto device = std::make_unique<Device>();
    device->renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    device->device = openLoopback ? openLoopback(nullptr) : nullptr;
    // The checks run left to right, so formatSupported is called only once it and the device are
    // known to exist. An unsupported rate is turned down here, before a context is made.
    if (!device->device || !device->renderSamples || !formatSupported ||
        !formatSupported(device->device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "OpenAL can't render " + std::to_string(frequency) + " Hz stereo floats to memory";
        return nullptr;
    }
    // Plain stereo panning (no HRTF filter), so what is rendered is easy to reason about.
    std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                      ALC_FLOAT_SOFT,           ALC_FREQUENCY,   frequency};
    if (alcIsExtensionPresent(device->device, "ALC_SOFT_HRTF"))
        attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    // ALC reads attribute pairs up to a terminating 0.
    attributes.push_back(0);
    if (!device->Start(attributes.data(), error)) return nullptr;
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(device), true, frequency, "loopback"));
}

OpenALAudioBackend::~OpenALAudioBackend() {
    voices_.clear(); // sources first: a buffer still attached can't be deleted
    // device_ is a member and outlives this body, so the context still exists for these calls.
    for (auto& [clip, cached] : buffers_) alDeleteBuffers(1, &cached.buffer);
}

// Returns 0 both for a streamed clip and for a failed upload; Play tells them apart by checking
// the length itself.
unsigned OpenALAudioBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (clip->length() >= OpenALVoice::kStreamSeconds) return 0;
    auto it = buffers_.find(clip.get());
    // The address may belong to a new clip once the old one is gone.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    // Runs on each cache miss. It also removes a stale entry under this same address, whose OpenAL
    // buffer would otherwise be overwritten below and never deleted.
    ForgetDeadClips();
    const unsigned buffer = OpenALVoice::MakeBuffer(*clip);
    // A failure is not cached, so the next Play of the clip tries the upload again.
    if (buffer) buffers_[clip.get()] = CachedBuffer{clip, buffer};
    return buffer;
}

void OpenALAudioBackend::ForgetDeadClips() {
    // A dead clip's buffer is on no source: every voice holds its clip.
    std::erase_if(buffers_, [](auto& entry) {
        if (!entry.second.clip.expired()) return false;
        alDeleteBuffers(1, &entry.second.buffer);
        return true;
    });
}

void OpenALAudioBackend::Play(VoiceId voice, const std::shared_ptr<AudioClip>& clip, const VoiceParams& params) {
    // The old voice goes first, which gives its source back before a new one is requested. It also
    // means that an early return below leaves this id without a voice.
    voices_.erase(voice);
    if (!clip || clip->samples() <= 0 || clip->frequency() <= 0) return;
    const bool streamed = clip->length() >= OpenALVoice::kStreamSeconds;
    const unsigned buffer = BufferFor(clip);
    if (!streamed && !buffer) {
        Log::Warning("Audio: can't load clip '" + clip->name() + "' onto the device");
        return;
    }
    auto made = std::make_unique<OpenALVoice>(clip, buffer);
    if (!made->valid()) {
        // The device has a fixed number of sources; the sound is dropped, the game goes on.
        if (!warnedNoSource_) Log::Warning("Audio: the device has no free source; some sounds are not heard");
        warnedNoSource_ = true;
        return;
    }
    made->Start(params, listener_);
    voices_[voice] = std::move(made);
}

void OpenALAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    // An id without a voice is normal here: Play may have dropped the sound.
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second->Apply(params, listener_);
}

void OpenALAudioBackend::Stop(VoiceId voice) { voices_.erase(voice); }

void OpenALAudioBackend::SetListener(const Vector3& position, const Quaternion& rotation) {
    // Kept in engine coordinates, because voices blend positions before mirroring z.
    listener_ = position;
    const Vector3 at = ToOpenAL(rotation * Vector3::forward);
    const Vector3 up = ToOpenAL(rotation * Vector3::up);
    const Vector3 p = ToOpenAL(position);
    // OpenAL expects the forward vector followed by the up vector.
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListener3f(AL_VELOCITY, 0, 0, 0);
}

std::vector<float> OpenALAudioBackend::Render(int frames) {
    // Two floats per frame, so 480 frames give 960 values. A negative count gives an empty result,
    // and a device that is not loopback gives silence.
    std::vector<float> out(static_cast<size_t>(std::max(0, frames)) * 2, 0.0f);
    if (loopback_ && frames > 0) device_->renderSamples(device_->device, out.data(), frames);
    return out;
}

std::vector<VoiceState> OpenALAudioBackend::voiceStates() const {
    std::vector<VoiceState> states;
    // In ascending id order. A voice whose clip has ended is still listed until Stop or another
    // Play erases it.
    for (const auto& [id, voice] : voices_) states.push_back(voice->state());
    return states;
}

} // namespace engine

/*
 * Builds clips from sample data and from sound files. Both paths end in Create, which checks the
 * sizes, so samples × channels matches the number of stored values in every clip.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>

#include <climits>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int samples, int channels, int frequency, std::vector<float> data)
    : Asset(std::move(name)), samples_(samples), channels_(channels), frequency_(frequency), data_(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency,
                                             std::vector<float> data) {
    if (samples < 0 || channels < 1 || frequency < 0)
        throw std::invalid_argument("AudioClip '" + name + "' needs samples >= 0, channels >= 1 and frequency >= 0");
    // Example: 100 samples of 2 channels need 200 values; 150 are refused, and an empty vector
    // becomes 200 zeros.
    const size_t values = static_cast<size_t>(samples) * static_cast<size_t>(channels);
    if (data.empty()) data.assign(values, 0.0f);
    if (data.size() != values)
        throw std::invalid_argument("AudioClip '" + name + "' has " + std::to_string(data.size()) + " values for " +
                                    std::to_string(values));
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), samples, channels, frequency, std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound) throw std::runtime_error("can't decode " + file.string() + ": " + sf_strerror(nullptr));
    // Bounds frames × channels, and with it the later cast of frames to int: a stereo file may
    // have at most 1,073,741,823 frames.
    if (info.channels < 1 || info.frames < 0 || info.frames > INT_MAX / info.channels) {
        sf_close(sound);
        throw std::runtime_error("can't decode " + file.string() + ": unsupported size");
    }
    std::vector<float> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t frames = sf_readf_float(sound, data.data(), info.frames);
    sf_close(sound);
    if (frames < 0) frames = 0;
    // A read can deliver fewer frames than the header announced; the tail is cut off so that
    // Create finds exactly frames × channels values.
    data.resize(static_cast<size_t>(frames) * static_cast<size_t>(info.channels));
    return Create(file.stem().string(), static_cast<int>(frames), info.channels, info.samplerate, std::move(data));
}

} // namespace engine

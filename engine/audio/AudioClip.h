#pragma once
#include "engine/resources/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: `samples` frames of `channels` interleaved float values (-1..1) played at
// `frequency` frames per second.
class AudioClip : public Asset {
public:
    // A clip made at run time. `data` holds samples × channels values, or is empty for silence.
    // Throws std::invalid_argument for negative sizes, no channels or data of the wrong size.
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency,
                                             std::vector<float> data = {});
    // Decodes a sound file with libsndfile: .wav, and whatever else it reads (.ogg, .flac).
    // Throws std::runtime_error naming the file when it can't.
    static std::shared_ptr<AudioClip> FromWav(const std::filesystem::path& file);

    int samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Seconds; 0 for a clip without a frequency.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.0f;
    }
    const std::vector<float>& data() const { return data_; }

private:
    AudioClip(std::string name, int samples, int channels, int frequency, std::vector<float> data);

    int samples_;
    int channels_;
    int frequency_;
    std::vector<float> data_;
};

} // namespace engine

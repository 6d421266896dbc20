#pragma once
#include <vector>

namespace DevAroridi {

// Crossfade of evenly spaced looped samples over a 0..1 position: each sample is at full
// volume at its own position, fades to 0 two spacings away and plays at position / its own.
class SoundSynthesis {
public:
    explicit SoundSynthesis(const std::vector<float>& positions);

    void UpdatePosition(float position);

    const std::vector<float>& SoundSamplesVolumes() const { return soundSamplesVolumes; }
    const std::vector<float>& SoundSamplesPitchs() const { return soundSamplesPitchs; }

    std::vector<float> soundSamplesPosition;
    int samplesCount = 0;
    std::vector<float> soundSamplesVolumes;
    std::vector<float> soundSamplesPitchs;

private:
    // x / p, or 1 for a sample placed at 0 (an engine record without an idle speed).
    static float PitchAt(float x, float p) { return p > 0 ? x / p : 1.0f; }
};

} // namespace DevAroridi

/*
 * Turns one position into a volume and a pitch per sample. Outside the range of the samples the
 * nearest end one plays alone; inside it, neighbours overlap. The early returns leave the other
 * pitches as they were, which is harmless at volume 0.
 */
#include "game/vehicle/SoundSynthesis.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

SoundSynthesis::SoundSynthesis(const std::vector<float>& positions)
    : soundSamplesPosition(positions), samplesCount(static_cast<int>(positions.size())),
      soundSamplesVolumes(positions.size(), 0.0f), soundSamplesPitchs(positions.size(), 0.0f) {}

void SoundSynthesis::UpdatePosition(float x) {
    const int n = samplesCount;
    std::fill(soundSamplesVolumes.begin(), soundSamplesVolumes.end(), 0.0f);
    if (n == 0) return;
    const std::vector<float>& p = soundSamplesPosition;
    if (x < p[0]) {
        soundSamplesVolumes[0] = 1;
        soundSamplesPitchs[0] = PitchAt(x, p[0]);
        return;
    }
    if (x > p[n - 1]) {
        soundSamplesVolumes[n - 1] = 1;
        soundSamplesPitchs[n - 1] = PitchAt(x, p[n - 1]);
        return;
    }
    // The first gap sets the fade width for all samples, so positions must ascend evenly. With
    // samples at 0, 0.25, 0.5, 0.75 and 1, w is 0.5, and x = 0.3 gives volumes 0.4, 0.9, 0.6, 0.1
    // and 0.
    const float w = n > 1 ? 2 * (p[1] - p[0]) : 0.0f;
    for (int i = 0; i < n; ++i) {
        soundSamplesPitchs[i] = PitchAt(x, p[i]);
        // Samples all at one place (normal maximum = idle) would divide by 0: the sample
        // exactly there plays alone instead.
        if (w > 0) soundSamplesVolumes[i] = std::max(0.0f, 1 - std::fabs(x - p[i]) / w);
        else soundSamplesVolumes[i] = x == p[i] && (i == 0 || p[i - 1] != p[i]) ? 1.0f : 0.0f;
    }
}

} // namespace DevAroridi

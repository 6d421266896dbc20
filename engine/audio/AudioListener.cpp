/*
 * Keeps the global volume and pause in one function-local static and enters listeners in Audio's
 * list while they are enabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"

#include <algorithm>

namespace engine {

namespace {
struct Globals {
    float volume = 1;
    bool pause = false;
};
Globals& G() {
    static Globals g;
    return g;
}
} // namespace

float AudioListener::volume() { return G().volume; }
void AudioListener::set_volume(float v) { G().volume = std::clamp(v, 0.0f, 1.0f); }
bool AudioListener::pause() { return G().pause; }
void AudioListener::set_pause(bool paused) { G().pause = paused; }

// Re-enabling puts the listener last, behind others still enabled.
void AudioListener::OnEnable() { Audio::Add(this); }
void AudioListener::OnDisable() { Audio::Remove(this); }

} // namespace engine

#pragma once
#include "engine/core/Component.h"

namespace engine {

// Marks the ear: sounds are heard from the first enabled listener's pose. The global volume
// and pause apply to every source.
class AudioListener : public Component {
public:
    // Scales every source's volume; clamped to 0..1.
    static float volume();
    static void set_volume(float v);
    // While paused, sources don't advance and the backend holds every voice.
    static bool pause();
    static void set_pause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine

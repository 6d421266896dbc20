#pragma once
#include "engine/core/Object.h"

#include <algorithm>

namespace engine {

// What an AudioSource's owner may change every frame: its volume and pitch. They live apart
// from the source, in a table the audio system owns where sources made one after another sit
// side by side, so a script that sets the dozen sources it made together, and the mixer that
// reads them, touch a line or two of that table each frame rather than one line per source.
class AudioControls {
public:
    float volume() const { return volume_; }
    void set_volume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
    float pitch() const { return pitch_; }
    void set_pitch(float p) { pitch_ = p; }

    // The source these belong to; none once it is gone. An owner that keeps this place checks
    // it to know the place is still its source's.
    ObjectId owner() const { return owner_; }

    // A place in the table for a new source, at defaults; it keeps its address until released.
    static AudioControls* Acquire(ObjectId owner);
    static void Release(AudioControls* controls);

private:
    friend class AudioSource;
    float volume_ = 1;
    float pitch_ = 1;
    ObjectId owner_;
};

} // namespace engine

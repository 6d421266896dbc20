#pragma once
#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

class AudioListener;
class AudioSource;

// The audio system: after Update each frame it advances every enabled AudioSource that has
// something to do and tells the backend what plays. Without a device the NullAudioBackend is used.
class Audio {
public:
    // Replaces the backend (nullptr: the null backend); what plays starts again on the new one.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();

    // The frame's audio step; the engine calls it after Update.
    static void Mix();

    // Kept by the components while they are enabled.
    static void Add(AudioSource* source);
    static void Remove(AudioSource* source);
    // An enabled source started a voice: mixed from now on, in enable order, until it is idle.
    static void Wake(AudioSource* source);
    static void Add(AudioListener* listener);
    static void Remove(AudioListener* listener);
    static VoiceId NewVoiceId();
};

// Registers AudioSource (with its editor fields: clip as a resource path, volume, pitch, loop,
// spatialBlend, playOnAwake, mute) and AudioListener with the type registry.
void RegisterAudioTypes();
// Lets Resources load .wav and .ogg files as AudioClips.
void RegisterAudioLoaders();

} // namespace engine

#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "game/data/SoundConfig.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DevAroridi {

// Plays every non-positional sound: interface sounds, race signals and the background music,
// addressed by index into the sound table "Configs/SoundConfigs". Music plays as a shuffled
// list of tracks with fades. On the main object; its sources live on the persistent
// "SoundObject2D" object.
class SoundManager : public engine::Component {
public:
    static engine::SingleInstance<SoundManager> Instance;
    static constexpr float MusicFadeTime = 2.0f;

    std::vector<SoundConfig> allSoundConfigs;
    engine::Ref<engine::GameObject> SoundObject2D;
    engine::Ref<engine::AudioSource> backgourndMusic;
    engine::Ref<engine::AudioSource> sound2D;
    engine::Ref<engine::AudioSource> sound2DOther; // the experience counter sound
    bool PlayingMusicList = false;
    int32_t curMusicIndex = -1; // sound index of the track playing or last played

    void Awake() override;
    void Update() override {}

    // The clip "Sound/" + name (car and traffic sounds), or none.
    std::shared_ptr<engine::AudioClip> GetSoundLegency(const std::string& name) const;
    // The clip of sound `index`, or none when its path loads nothing.
    std::shared_ptr<engine::AudioClip> GetSound(int index) const;
    // An index outside the table is an error (std::out_of_range).
    const SoundConfig& GetSoundConfig(int index) const;

    // Plays sound `index` once on `source`: 2D, at its table volume, from the start. The
    // pitch is left as it is.
    void PlaySound(int index, engine::AudioSource* source);
    void PlayBackgroundMusic(int index) { PlaySound(index, backgourndMusic.Get()); }
    void Play2DSound(int index) { PlaySound(index, sound2D.Get()); }
    void PlayOther2DSound(int index) { PlaySound(index, sound2DOther.Get()); }

    engine::AudioSource* GetSound2D() const { return sound2D.Get(); }
    engine::AudioSource* GetSoundBackgourndMusic() const { return backgourndMusic.Get(); }
    engine::AudioSource* GetSound2DOther() const { return sound2DOther.Get(); }

    // Plays random tracks of `list` one after another, never the same track twice in a row;
    // a list already playing is stopped first.
    void PlayBackgroundMusicList(const std::vector<int>& list);
    // Stops the music list and every fade, and stops the music source.
    void StopBackgroundMusicList();
    void MoveToNextMusic() {}

    // The clip's length in seconds; 0 for none.
    static float GetAudioTime(const engine::AudioClip* clip);
    // Fades the source in (from 0 up to its current volume) or out (down to 0) over 2 s of
    // game time.
    engine::Routine FadeInOutSound(engine::Ref<engine::AudioSource> source, bool InOrOut);

    // Destroys "SoundObject2D" and its sources.
    void Release();

private:
    engine::Routine _PlayBackgroundMusicList(std::vector<int> list);
    std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path) const;
};

} // namespace DevAroridi

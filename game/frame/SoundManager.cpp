/*
 * Plays sounds by table index on three sources held by one object that survives scene loads.
 * PlaySound looks up the table row, loads its clip and resets the shared source; the other play
 * calls go through it. A coroutine runs the music list on top: it picks a track, fades it in,
 * waits, fades it out and starts over. Awake must run first, since it fills the sound table and
 * makes the sources.
 */
#include "game/frame/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/ResourcesManager.h"

#include <algorithm>
#include <stdexcept>

namespace DevAroridi {

engine::SingleInstance<SoundManager> SoundManager::Instance;

void SoundManager::Awake() {
    Instance = this;
    allSoundConfigs = ConfigFileManager::Instance().GetAllSoundConfigs();

    engine::GameObject* holder = engine::GameObject::Create("SoundObject2D");
    engine::DontDestroyOnLoad(holder);
    SoundObject2D = holder;
    // A source holds one clip at a time, so music, short effects and the looping counter sound get
    // one each; a new sound replaces just what its own source plays.
    backgourndMusic = holder->AddComponent<engine::AudioSource>();
    sound2D = holder->AddComponent<engine::AudioSource>();
    sound2DOther = holder->AddComponent<engine::AudioSource>();
}

std::shared_ptr<engine::AudioClip> SoundManager::LoadClip(const std::string& path) const {
    // Through the game's resource cache once start-up has made it; straight from the folder
    // before that.
    if (ResourcesManager::Instance) return ResourcesManager::Instance->LoadFile(path).As<engine::AudioClip>();
    return engine::Resources::Load<engine::AudioClip>(path);
}

std::shared_ptr<engine::AudioClip> SoundManager::GetSoundLegency(const std::string& name) const {
    return LoadClip("Sound/" + name);
}

std::shared_ptr<engine::AudioClip> SoundManager::GetSound(int index) const {
    return LoadClip(GetSoundConfig(index).path);
}

const SoundConfig& SoundManager::GetSoundConfig(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= allSoundConfigs.size())
        throw std::out_of_range("Sound index " + std::to_string(index) + " is outside the sound table (" +
                                std::to_string(allSoundConfigs.size()) + " sounds)");
    return allSoundConfigs[static_cast<size_t>(index)];
}

// The index is checked before the source, so a bad index throws even after the sources are
// released. Loop is reset because sources are reused: a repeated track or the counter sound may
// have left it on.
void SoundManager::PlaySound(int index, engine::AudioSource* source) {
    const SoundConfig& config = GetSoundConfig(index);
    if (!source) return; // released
    source->set_clip(GetSound(index));
    source->set_spatialBlend(0);
    source->set_volume(config.volume);
    source->set_loop(false);
    source->set_time(0);
    source->Play();
}

void SoundManager::PlayBackgroundMusicList(const std::vector<int>& list) {
    if (PlayingMusicList) StopBackgroundMusicList();
    PlayingMusicList = true;
    StartCoroutine(_PlayBackgroundMusicList(list));
}

// Clearing the flag alone would not do: the routine tests it between tracks, so an old routine
// still waiting would find it set again by a new list, and two would run together.
void SoundManager::StopBackgroundMusicList() {
    PlayingMusicList = false;
    StopAllCoroutines();
    if (engine::AudioSource* music = backgourndMusic.Get()) {
        music->set_loop(false);
        music->Stop();
    }
}

float SoundManager::GetAudioTime(const engine::AudioClip* clip) {
    return clip ? clip->length() : 0.0f; // samples / frequency, 0 without a frequency
}

// Takes the list by value: the routine outlives the call that started it, so a reference could
// dangle.
engine::Routine SoundManager::_PlayBackgroundMusicList(std::vector<int> list) {
    while (PlayingMusicList && !list.empty()) {
        // A different track from the last one, also across lists. A list with no other
        // track would never find one: then the same track plays again.
        const bool hasOther = std::any_of(list.begin(), list.end(), [&](int i) { return i != curMusicIndex; });
        int picked = 0;
        do {
            picked = list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
        } while (hasOther && picked == curMusicIndex);

        curMusicIndex = picked;
        engine::AudioSource* music = backgourndMusic.Get();
        if (!music) co_return; // released
        PlaySound(picked, music);
        // Comes after PlaySound, which has just set the table volume that the fade-in takes as its
        // target. It is not awaited, so the fade runs while the track time below is counted.
        StartCoroutine(FadeInOutSound(backgourndMusic, true));
        const SoundConfig& config = GetSoundConfig(picked);
        if (config.repeatCount > 1) music->set_loop(true);

        // Wakes one fade before the end: a 60 s clip with repeatCount 2 waits 118 s, and the 2 s
        // fade-out ends with the second pass.
        co_await engine::WaitForSeconds(GetAudioTime(music->clip().get()) * static_cast<float>(config.repeatCount) -
                                        MusicFadeTime);
        co_await FadeInOutSound(backgourndMusic, false);
    }
}

engine::Routine SoundManager::FadeInOutSound(engine::Ref<engine::AudioSource> source, bool InOrOut) {
    if (!source) co_return;
    const float from = InOrOut ? 0.0f : source->volume();
    const float to = InOrOut ? source->volume() : 0.0f;
    float t = 0;
    while (t < MusicFadeTime) {
        if (!source) co_return;
        // The 0.5 is 1 / MusicFadeTime, so t = 1 gives the halfway volume; the two must change
        // together.
        source->set_volume(engine::Mathf::Lerp(from, to, t * 0.5f));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    if (source) source->set_volume(to);
}

void SoundManager::Release() {
    if (engine::GameObject* holder = SoundObject2D.Get()) engine::Destroy(holder);
}

} // namespace DevAroridi

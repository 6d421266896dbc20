/*
 * Maps race and interface events to fixed sound indices and hands them to SoundManager, doing
 * nothing while there is none. Short effects share one source, so a new effect cuts off the one
 * before; music and the counter sound use the other two.
 */
#include "game/frame/SoundPlayer.h"

#include "game/frame/SoundManager.h"

namespace DevAroridi {

const std::vector<int> SoundPlayer::uiMusicList = {43, 33, 16, 20, 25};
// The number of times an index is listed is its weight in the random pick: with 34 twice among 15
// entries, a first draw takes it 2 times in 15.
const std::vector<int> SoundPlayer::inGameMusicList = {34, 11, 12, 13, 14, 16, 23, 25, 26, 33, 34, 40, 41, 42, 43};

namespace {
void Effect(int index) {
    if (SoundManager::Instance) SoundManager::Instance->Play2DSound(index);
}
} // namespace

void SoundPlayer::PlayClickButtonSoundBig() { Effect(2); }
void SoundPlayer::PlayClickButtonSoundSmall() { Effect(3); }
void SoundPlayer::PlayStartGameSound() { Effect(5); }
void SoundPlayer::PlayOpenSound() { Effect(6); }
void SoundPlayer::PlayCancelSound() { Effect(7); }
void SoundPlayer::PlayRefuseSound() { Effect(7); }
void SoundPlayer::PlayGetCoinSound() { Effect(8); }
void SoundPlayer::PlayGetFuelSound() { Effect(9); }

void SoundPlayer::PlayGameResultMusic(bool winOrLose) {
    if (SoundManager::Instance) SoundManager::Instance->PlayBackgroundMusic(winOrLose ? 10 : 29);
}

void SoundPlayer::PlayCarLevelUpSound() { Effect(30); }

void SoundPlayer::PlayAddExpSound() {
    SoundManager* manager = SoundManager::Instance;
    if (!manager) return;
    // Play first, then set pitch and loop: PlaySound turns looping off, so a loop set earlier
    // would be lost.
    manager->PlayOther2DSound(31);
    if (engine::AudioSource* source = manager->GetSound2DOther()) {
        source->set_pitch(1.5f);
        source->set_loop(true);
    }
}

// Ends the loop that PlayAddExpSound starts; without this call the sound goes on repeating.
void SoundPlayer::StopAddExpSound() {
    if (!SoundManager::Instance) return;
    if (engine::AudioSource* source = SoundManager::Instance->GetSound2DOther()) {
        source->set_loop(false);
        source->Stop();
    }
}

void SoundPlayer::PlayUnlockAchievementSound() { Effect(35); }
void SoundPlayer::PlayRaceCountdown1Sound() { Effect(36); }
void SoundPlayer::PlayRaceCountdown2Sound() { Effect(37); }
void SoundPlayer::PlayWarningSound() { Effect(38); }
void SoundPlayer::PlaySwitchRankingSound() { Effect(39); }
void SoundPlayer::PlayMessageSound() { Effect(44); }

void SoundPlayer::PlayUIMusic() {
    if (SoundManager::Instance) SoundManager::Instance->PlayBackgroundMusicList(uiMusicList);
}

void SoundPlayer::PlayGameMusic() {
    if (SoundManager::Instance) SoundManager::Instance->PlayBackgroundMusicList(inGameMusicList);
}

} // namespace DevAroridi

#pragma once
#include <vector>

namespace DevAroridi {

// Every interface and race sound, by the game event that plays it; each operation fixes its
// sound index, so callers never use raw indices. Effects play on the main effect source unless
// noted. Without a SoundManager (before start-up, in tools) nothing plays.
class SoundPlayer {
public:
    // Sound indices of the music lists; 34 is twice in the race list.
    static const std::vector<int> uiMusicList;
    static const std::vector<int> inGameMusicList;

    static void PlayClickButtonSoundBig();   // 2
    static void PlayClickButtonSoundSmall(); // 3
    static void PlayStartGameSound();        // 5
    static void PlayOpenSound();             // 6
    static void PlayCancelSound();           // 7
    static void PlayRefuseSound();           // 7
    static void PlayGetCoinSound();          // 8
    static void PlayGetFuelSound();          // 9
    // On the music source: 10 for a win, 29 for a loss.
    static void PlayGameResultMusic(bool winOrLose);
    static void PlayCarLevelUpSound(); // 30
    // 31 on the second effect source, then pitch 1.5 and looping on.
    static void PlayAddExpSound();
    // The second effect source stops looping and stops; its pitch stays.
    static void StopAddExpSound();
    static void PlayUnlockAchievementSound(); // 35
    static void PlayRaceCountdown1Sound();    // 36
    static void PlayRaceCountdown2Sound();    // 37
    static void PlayWarningSound();           // 38
    static void PlaySwitchRankingSound();     // 39
    static void PlayMessageSound();           // 44
    static void PlayUIMusic();                // uiMusicList
    static void PlayGameMusic();              // inGameMusicList
};

} // namespace DevAroridi

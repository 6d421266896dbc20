#pragma once
#include <functional>

namespace DevAroridi {

// Rewarded videos as the screens and request writers below the services layer see them. The
// advert manager (game/services) installs the player at start-up (RegisterServices); without
// one, asking for a video shows the "noVideo" line, as when no network has a video.
//
// It also holds what a watched video has paid for: the next matching request carries the flag
// to the server and its writer clears it.
class RewardVideo {
public:
    using Action = std::function<void()>;
    // Plays a video and runs onFinished once, only when the video was watched to the end.
    using Player = std::function<void(Action onFinished)>;

    static void SetPlayer(Player player);
    static void Show(Action onFinished);
    // The message line "noVideo" (a string-array entry by its translated index).
    static void ShowNoVideoMessage();

    // A video paid for the next race start or tuning (requests 111 and 108).
    static inline bool HaveFinishedVideoForFree = false;
    // A video paid for double experience of the race just finished (request 114).
    static inline bool HaveFinishedVideoForDoubleExp = false;

private:
    static Player& player();
};

} // namespace DevAroridi

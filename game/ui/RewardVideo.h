#pragma once
#include <functional>

namespace DevAroridi {

// Rewarded videos as the screens below the services layer ask for them. The advert manager
// (game/services) installs the player at start-up (RegisterServices); without one, asking for
// a video shows the "noVideo" line, as when no network has a video.
class RewardVideo {
public:
    using Action = std::function<void()>;
    // Plays a video and runs onFinished once, only when the video was watched to the end.
    using Player = std::function<void(Action onFinished)>;

    static void SetPlayer(Player player);
    static void Show(Action onFinished);
    // The message line "noVideo" (a string-array entry by its translated index).
    static void ShowNoVideoMessage();

private:
    static Player& player();
};

} // namespace DevAroridi

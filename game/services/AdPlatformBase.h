#pragma once
#include <functional>
#include <memory>

namespace DevAroridi {

// One rewarded-video network as the advert manager uses it: is a video ready, show one.
class AdPlatformBase {
public:
    using Action = std::function<void()>;

    virtual ~AdPlatformBase() = default;

    virtual bool IsReady() { return false; }
    // Plays a video; the action runs once if the network reports it watched to the end.
    virtual void ShowRewardedVideo(Action onFinished) { videoFinishCallback = std::move(onFinished); }

    Action videoFinishCallback;

protected:
    // Takes the action before running it, so a repeated or late completion finds none and a
    // spent reward (a race start, a free tune) is never paid out twice.
    void RunVideoFinishCallback();
    // Lets a network's call-back notice that this object is gone.
    std::weak_ptr<bool> AliveToken() const { return alive_; }

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace DevAroridi

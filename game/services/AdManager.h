#pragma once
#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"
#include "game/services/AdPlatformBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DevAroridi {

// Rewarded videos from two advert networks, tried in turn; the caller's action runs once a
// video has been watched to the end. It carries the two flags that tell the server, on the
// next matching request, that a watched video paid for it. It lives on the main object from
// start-up, so every video button finds it.
class AdManager : public engine::Component {
public:
    using Action = std::function<void()>;

    static engine::SingleInstance<AdManager> Instance;

    static constexpr float ShowInterstitialAdInterval = 300.0f; // seconds; not used yet

    std::string CorvleADSIosGameID = "1000001";
    std::string CorvelADSAndroidGameID = "1000000";
    bool EnableCorvelTestMode = true;
    // A video paid for the next race start or tuning (requests 111 and 108 carry it).
    bool HaveFinishedVideoForFree = false;
    // A video paid for double experience of the race just finished (request 114 carries it).
    bool HaveFinishedVideoForDoubleExp = false;
    // The networks in the order they are tried: [AdCorvel, AdChartBoost].
    std::vector<std::unique_ptr<AdPlatformBase>> allAdPlatform;
    // The network to try next.
    int32_t currentPlatformIndex = 0;
    bool haveInitShowInterstitialAdTime = false;
    float lastShowInterstitialAdTime = -1;

    void Awake() override;
    void Init();

    // Up to two tries per network, each with the next network in turn; the "noVideo" line
    // when none has a video.
    void ShowRewardVideo(Action onFinished);
    // One try: the network at currentPlatformIndex shows a video if it has one; the index
    // moves on either way. True when a video was shown.
    bool TryShowRewardVideo(const Action& onFinished);

    // The callers' rewards. Without an advert manager they show the "noVideo" line.
    static void PlayRewardVideo(Action onFinished);
    // A free race start (track selection) or tune: raises HaveFinishedVideoForFree, then `then`.
    static void ShowRewardVideoForFree(Action then);
    // Double experience for the race just finished (result screen): raises
    // HaveFinishedVideoForDoubleExp and queues the notice "doubleExpNextGame".
    static void ShowRewardVideoForDoubleExp();

    void ShowInterstitialAd() {}
    void ShowBannerAd() {}
    void InitInterstitialAdTime();
};

} // namespace DevAroridi

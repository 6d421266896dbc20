/*
 * Picks an advert network for each rewarded video and turns a completed view into a reward. The
 * static entry points wrap the caller's reward in an action, which passes through ShowRewardVideo
 * to the chosen network and runs when that reports completion. The turn index is kept between
 * requests, so they are shared among the networks.
 */
#include "game/services/AdManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/frame/LocalizeManager.h"
#include "game/net/ReplyNotices.h"
#include "game/services/AdChartBoost.h"
#include "game/services/AdCorvel.h"
#include "game/ui/RewardVideo.h"

namespace DevAroridi {

engine::SingleInstance<AdManager> AdManager::Instance;

void AdManager::Awake() {
    Instance = this;
    Init();
    InitInterstitialAdTime();
}

void AdManager::Init() {
    HaveFinishedVideoForFree = false;
    HaveFinishedVideoForDoubleExp = false;
    // Running Init again must replace the networks, not add a second pair.
    allAdPlatform.clear();
    allAdPlatform.push_back(std::make_unique<AdCorvel>(CorvelADSAndroidGameID, EnableCorvelTestMode));
    allAdPlatform.push_back(std::make_unique<AdChartBoost>());
    currentPlatformIndex = 0;
}

void AdManager::InitInterstitialAdTime() {
    // Keeps the first start time if this is called again.
    if (haveInitShowInterstitialAdTime) return;
    lastShowInterstitialAdTime = static_cast<float>(engine::Time::realtimeSinceStartup());
    haveInitShowInterstitialAdTime = true;
}

void AdManager::ShowRewardVideo(Action onFinished) {
    // With two networks and a start at index 0, the tries go 0, 1, 0, 1.
    const size_t attempts = 2 * allAdPlatform.size();
    for (size_t i = 0; i < attempts; ++i)
        if (TryShowRewardVideo(onFinished)) return;
    RewardVideo::ShowNoVideoMessage();
}

bool AdManager::TryShowRewardVideo(const Action& onFinished) {
    if (allAdPlatform.empty()) return false;
    const int32_t count = static_cast<int32_t>(allAdPlatform.size());
    // The index is a public member, so it is brought back into range before use.
    if (currentPlatformIndex < 0 || currentPlatformIndex >= count) currentPlatformIndex = 0;
    AdPlatformBase& network = *allAdPlatform[currentPlatformIndex];
    const bool ready = network.IsReady();
    if (ready) network.ShowRewardedVideo(onFinished);
    // Moves on after success too: with two networks, a video from 0 makes the next request start
    // at 1.
    currentPlatformIndex = (currentPlatformIndex + 1) % count;
    engine::Log::Debug("next currentPlatformIndex " + std::to_string(currentPlatformIndex));
    return ready;
}

void AdManager::PlayRewardVideo(Action onFinished) {
    if (!Instance) {
        engine::Log::Warning("Rewarded video asked for, but there is no advert manager");
        RewardVideo::ShowNoVideoMessage();
        return;
    }
    Instance->ShowRewardVideo(std::move(onFinished));
}

void AdManager::ShowRewardVideoForFree(Action then) {
    PlayRewardVideo([then = std::move(then)] {
        // The manager is looked up again because the video ends long after the request. The flag
        // is raised before the action, so a request sent by it can carry the flag.
        if (Instance) Instance->HaveFinishedVideoForFree = true;
        if (then) then();
    });
}

void AdManager::ShowRewardVideoForDoubleExp() {
    PlayRewardVideo([] {
        if (Instance) Instance->HaveFinishedVideoForDoubleExp = true;
        ReplyNotices::Banner(MessageIconType::InformationIcon,
                             LocalizeManager::Instance().Translate("doubleExpNextGame"));
    });
}

} // namespace DevAroridi

/*
 * Adapts the ChartBoost network to the common video interface. ShowRewardedVideo stores the
 * caller's action, and the network's result later either runs it or throws it away.
 */
#include "game/services/AdChartBoost.h"

#include "engine/core/Log.h"
#include "game/frame/StringFormat.h"

namespace DevAroridi {

AdChartBoost::AdChartBoost() { network = engine::AdNetwork::Open("ChartBoost"); }

bool AdChartBoost::IsReady() {
    if (!network) return false;
    const bool ready = network->IsReady(Location);
    // This call still answers false after asking for a fetch. AdManager goes round its networks
    // twice, so a later try may find the video.
    if (!ready) network->Cache(Location);
    engine::Log::Info(std::string("AdChartBoost IsReady: ") + (ready ? "true" : "false"));
    return ready;
}

void AdChartBoost::ShowRewardedVideo(Action onFinished) {
    engine::Log::Info("AdChartBoost ShowRewardedVideo");
    videoFinishCallback = std::move(onFinished);
    if (!network) return;
    didDisplayRewardedVideo(Location);
    network->Show(Location, [alive = AliveToken(), this](engine::AdShowResult result) {
        // The result can arrive after this object is destroyed, so the token is tested before any
        // member is touched.
        if (alive.expired()) return;
        if (result == engine::AdShowResult::Finished) {
            // The stand-in networks pay no amount of their own; the server decides the reward.
            didCompleteRewardedVideo(Location, 0);
            // The action has already been taken and run. Falling through would clear a new one
            // that it may have stored by starting another video.
            return;
        }
        engine::Log::Info(std::string("Rewarded video at ") + Location + " ended without completing");
        videoFinishCallback = nullptr;
    });
}

void AdChartBoost::didCompleteRewardedVideo(const std::string& location, int reward) {
    engine::Log::Info(StringFormat("didCompleteRewardedVideo: reward {0} at location {1}", reward, location));
    RunVideoFinishCallback();
}

void AdChartBoost::didDisplayRewardedVideo(const std::string& location) {
    engine::Log::Info("didDisplayRewardedVideo: " + location);
}

} // namespace DevAroridi

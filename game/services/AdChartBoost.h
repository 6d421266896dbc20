#pragma once
#include "engine/platform/AdNetwork.h"
#include "game/services/AdPlatformBase.h"

#include <memory>
#include <string>

namespace DevAroridi {

// The second rewarded-video network, through the platform's network "ChartBoost". Its
// completion and display reports arrive as the two call-backs below.
class AdChartBoost : public AdPlatformBase {
public:
    static constexpr const char* Location = "Default";

    AdChartBoost();

    // Asks the network to fetch a video when it has none.
    bool IsReady() override;
    void ShowRewardedVideo(Action onFinished) override;

    void didCompleteRewardedVideo(const std::string& location, int reward);
    void didDisplayRewardedVideo(const std::string& location);

private:
    std::shared_ptr<engine::AdNetwork> network;
};

} // namespace DevAroridi

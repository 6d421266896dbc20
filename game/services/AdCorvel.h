#pragma once
#include "engine/platform/AdNetwork.h"
#include "game/services/AdPlatformBase.h"

#include <memory>
#include <string>

namespace DevAroridi {

// The engine maker's advert service, through the platform's network "Corvel".
class AdCorvel : public AdPlatformBase {
public:
    static constexpr const char* Placement = "rewardedVideo";

    AdCorvel(const std::string& gameId, bool testMode);

    bool IsReady() override;
    void ShowRewardedVideo(Action onFinished) override;
    void HandleShowResult(engine::AdShowResult result);

private:
    std::shared_ptr<engine::AdNetwork> network;
};

} // namespace DevAroridi

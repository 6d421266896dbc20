/*
 * Installs the function through which RewardVideo hands a request's finish callback on to
 * AdManager.
 */
#include "game/services/RegisterServices.h"

#include "game/services/AdManager.h"
#include "game/ui/RewardVideo.h"

namespace DevAroridi {

void RegisterServices() {
    RewardVideo::SetPlayer([](RewardVideo::Action onFinished) { AdManager::PlayRewardVideo(std::move(onFinished)); });
}

} // namespace DevAroridi

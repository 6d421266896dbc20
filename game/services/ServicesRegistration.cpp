#include "game/services/ServicesRegistration.h"

#include "game/services/AdManager.h"
#include "game/services/ServiceReplies.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/RewardVideo.h"

namespace DevAroridi {

void RegisterServices() {
    RewardVideo::SetPlayer([](RewardVideo::Action onFinished) { AdManager::PlayRewardVideo(std::move(onFinished)); });
    // The next tune or start request carries the flag and clears it.
    ActionConfirmUI::MarkNextRequestFree = [] {
        if (AdManager::Instance) AdManager::Instance->HaveFinishedVideoForFree = true;
    };
    RegisterServiceReplies();
}

} // namespace DevAroridi

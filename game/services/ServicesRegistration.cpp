#include "game/services/ServicesRegistration.h"

#include "game/services/AdManager.h"
#include "game/services/ServiceReplies.h"
#include "game/ui/ActionConfirmUI.h"

namespace DevAroridi {

void RegisterServices() {
    // The next tune or start request carries the flag and clears it.
    ActionConfirmUI::MarkNextRequestFree = [] {
        if (AdManager::Instance) AdManager::Instance->HaveFinishedVideoForFree = true;
    };
    RegisterServiceReplies();
}

} // namespace DevAroridi

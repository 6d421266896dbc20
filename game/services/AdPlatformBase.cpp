#include "game/services/AdPlatformBase.h"

namespace DevAroridi {

void AdPlatformBase::RunVideoFinishCallback() {
    // A moved-from function has an unspecified state, hence the explicit reset that follows.
    Action run = std::move(videoFinishCallback);
    videoFinishCallback = nullptr;
    if (run) run();
}

} // namespace DevAroridi

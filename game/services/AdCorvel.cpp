/*
 * Adapts the Corvel network to the common video interface. The caller's action waits in the base
 * class until HandleShowResult runs it for a finished video or discards it for a failed or skipped
 * one.
 */
#include "game/services/AdCorvel.h"

#include "engine/core/Log.h"

namespace DevAroridi {

AdCorvel::AdCorvel(const std::string& gameId, bool testMode) {
    engine::Log::Info("AdCorvel game id " + gameId + (testMode ? " (test mode)" : ""));
    network = engine::AdNetwork::Open("Corvel");
}

bool AdCorvel::IsReady() { return network && network->IsReady(Placement); }

void AdCorvel::ShowRewardedVideo(Action onFinished) {
    videoFinishCallback = std::move(onFinished);
    if (!network) return;
    network->Show(Placement, [alive = AliveToken(), this](engine::AdShowResult result) {
        // The token is checked first because this object may be gone when the result comes.
        if (!alive.expired()) HandleShowResult(result);
    });
}

void AdCorvel::HandleShowResult(engine::AdShowResult result) {
    switch (result) {
    case engine::AdShowResult::Failed: engine::Log::Error("The ad failed to be shown."); break;
    case engine::AdShowResult::Skipped: engine::Log::Info("The ad was skipped before reaching the end."); break;
    case engine::AdShowResult::Finished:
        engine::Log::Info("The ad was successfully shown.");
        RunVideoFinishCallback();
        // Returns past the clearing below, which could wipe an action stored by the callback
        // itself.
        return;
    }
    // Nothing is paid for this video; a later completion must not pay either.
    videoFinishCallback = nullptr;
}

} // namespace DevAroridi

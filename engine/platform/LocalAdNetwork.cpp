/*
 * Plays a pretend advert by opening an AdCountdownOverlay and passing its result to the caller.
 * The stored outcome setting is read afresh on each query, so a change applies from the next
 * video. playing_ allows one video at a time, from Show until the overlay reports back.
 */
#include "engine/platform/LocalAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/platform/AdCountdownOverlay.h"
#include "engine/settings/StoredSettings.h"

#include <memory>

namespace engine {

LocalAdNetwork::LocalAdNetwork(std::string name) : name_(std::move(name)) {}

std::string LocalAdNetwork::Outcome() const {
    const std::string outcome = StoredSettings::GetString(OutcomeKey(name_), "finished");
    if (outcome == "finished" || outcome == "skipped" || outcome == "failed" || outcome == "none") return outcome;
    Log::Warning("Advert stand-in " + name_ + ": unknown outcome \"" + outcome + "\" in the setting \"" +
                 OutcomeKey(name_) + "\"; playing to the end");
    return "finished";
}

bool LocalAdNetwork::IsReady(const std::string&) { return !playing_ && Outcome() != "none"; }

void LocalAdNetwork::Cache(const std::string& placement) {
    Log::Debug("Advert stand-in " + name_ + ": cache " + placement);
}

void LocalAdNetwork::Show(const std::string& placement, ShowDone done) {
    if (!IsReady(placement)) {
        Log::Warning("Advert stand-in " + name_ + ": no video ready for " + placement);
        if (done) done(AdShowResult::Failed);
        return;
    }
    // "none" can't arrive here, because IsReady has just refused it, so whatever is not skipped or
    // failed plays to the end.
    const std::string outcome = Outcome();
    const AdShowResult result = outcome == "skipped"  ? AdShowResult::Skipped
                                : outcome == "failed" ? AdShowResult::Failed
                                                      : AdShowResult::Finished;
    playing_ = true;
    // The overlay may outlive this network (or the reverse); it only reports to a live one.
    std::weak_ptr<bool> alive = alive_;
    AdCountdownOverlay::Open("Advert (" + name_ + ")", VideoSeconds, result,
                             [this, alive, done = std::move(done)](AdShowResult r) {
                                 // The lambda holds a plain this pointer; alive_ dies with the
                                 // network, so this check must come before any member is touched.
                                 if (alive.expired()) return;
                                 // Cleared before the callback, so the caller may show the next
                                 // video from inside it.
                                 playing_ = false;
                                 if (done) done(r);
                             });
}

} // namespace engine

/*
 * Runs each completion callback once through SafeCall, when the work completes or at once if it
 * already has.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/SafeCall.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (done_) SafeCall("AsyncOperation.completed", callback);
    else completed_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    progress_ = 1;
    done_ = true;
    // done_ is already set, so a callback that registers another runs it immediately instead of
    // growing this list during the loop.
    auto callbacks = std::move(completed_);
    for (auto& c : callbacks) SafeCall("AsyncOperation.completed", c);
}

} // namespace engine

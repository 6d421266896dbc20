#pragma once
#include <functional>
#include <vector>

namespace engine {

// Progress of work that finishes over several frames (scene loads). Routines can wait on it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    float progress() const { return progress_; }
    bool isDone() const { return done_; }

    // A scene load holds at progress 0.9 until activation is allowed.
    bool allowSceneActivation = true;
    int priority = 0;

    // Called once when the operation is done (at once when already done).
    void OnCompleted(std::function<void()> callback);

    // For the code doing the work.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::function<void()>> completed_;
};

} // namespace engine

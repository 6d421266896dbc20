/*
 * Handles who owns a coroutine frame and what a suspended routine waits for. Each wait type fills
 * a RoutineWait when constructed, and awaiting it moves that into the routine's promise.
 * ChildAwaiter starts a nested routine and hands its frame to the parent's promise if it does not
 * finish at once.
 */
#include "engine/core/Routine.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        // Emptying the source leaves one owner, so the frame is destroyed once.
        other.handle_ = {};
    }
    return *this;
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    // The child's first step runs now, like any routine's.
    child.resume();
    if (child.done()) return false; // finished at once: the parent goes straight on
    this->parent = parent;
    parent.promise().child = child;
    parent.promise().wait = RoutineWait{};
    parent.promise().wait.kind = RoutineWait::Kind::Child;
    child = {}; // the parent's promise owns it now
    return true;
}

void Routine::ChildAwaiter::await_resume() {
    // An empty child means await_suspend gave it to the parent's promise; otherwise it finished at
    // once and its frame is destroyed below.
    if (!child) {
        // Resumed by the scheduler after the child ended there.
        if (parent && parent.promise().childError) {
            std::exception_ptr error = parent.promise().childError;
            // Cleared so that a later await in the same parent does not throw it again.
            parent.promise().childError = nullptr;
            std::rethrow_exception(error);
        }
        return;
    }
    // The error is copied out first, as it lives in the frame being destroyed.
    std::exception_ptr error = child.promise().error;
    child.destroy();
    child = {};
    if (error) std::rethrow_exception(error);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    wait.setInFrame = Time::frameCount();
    h.promise().wait = std::move(wait);
}

NextFrame::NextFrame() { wait.kind = RoutineWait::Kind::NextFrame; }

WaitForSeconds::WaitForSeconds(double seconds) {
    wait.kind = RoutineWait::Kind::Seconds;
    // The deadline is fixed at construction: 2.5 seconds asked for at time 10 gives 12.5.
    wait.until = Time::time() + seconds;
}

WaitForSecondsRealtime::WaitForSecondsRealtime(double seconds) {
    wait.kind = RoutineWait::Kind::RealSeconds;
    wait.until = Time::realtimeSinceStartup() + seconds;
}

WaitUntil::WaitUntil(std::function<bool()> condition) {
    wait.kind = RoutineWait::Kind::Until;
    wait.condition = std::move(condition);
}

WaitWhile::WaitWhile(std::function<bool()> condition) {
    wait.kind = RoutineWait::Kind::Until;
    wait.condition = [c = std::move(condition)] { return !c(); };
}

WaitForEndOfFrame::WaitForEndOfFrame() { wait.kind = RoutineWait::Kind::EndOfFrame; }
WaitForFixedUpdate::WaitForFixedUpdate() { wait.kind = RoutineWait::Kind::FixedUpdate; }

WaitForRoutine::WaitForRoutine(RoutineHandle other) {
    wait.kind = RoutineWait::Kind::Other;
    wait.other = other.id;
}

WaitForAsync::WaitForAsync(std::shared_ptr<AsyncOperation> op) {
    wait.kind = RoutineWait::Kind::Async;
    wait.operation = std::move(op);
}

} // namespace engine

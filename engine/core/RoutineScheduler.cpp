#include "engine/core/RoutineScheduler.h"

#include "engine/core/AsyncOperation.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler scheduler;
    return scheduler;
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, std::string name, Routine routine, std::string ownerLabel) {
    if (!routine.valid()) return {};
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    e->owner = owner;
    e->name = std::move(name);
    e->ownerLabel = std::move(ownerLabel);
    e->root = routine.Release();
    Entry& entry = *e;
    entries_.push_back(std::move(e));
    ++depth_;
    bool alive = Step(entry, Phase::Update, true);
    --depth_;
    if (!alive) entry.stopped = true;
    RoutineHandle handle{alive ? entry.id : 0};
    if (depth_ == 0) Sweep();
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e->id == handle.id) e->stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopNamed(ObjectId owner, const std::string& name) {
    for (auto& e : entries_)
        if (e->owner == owner && e->name == name) e->stopped = true;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    if (depth_ == 0) Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

size_t RoutineScheduler::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
}

bool RoutineScheduler::Ready(const RoutineWait& w, Phase phase) const {
    using K = RoutineWait::Kind;
    switch (w.kind) {
    case K::None: return true;
    case K::FixedUpdate: return phase == Phase::FixedUpdate;
    case K::EndOfFrame: return phase == Phase::EndOfFrame;
    case K::Child: return false; // the child is advanced instead
    default: break;
    }
    if (phase != Phase::Update || Time::frameCount() <= w.setInFrame) return false;
    switch (w.kind) {
    case K::NextFrame: return true;
    case K::Seconds: return Time::time() >= w.until;
    case K::RealSeconds: return Time::realtimeSinceStartup() >= w.until;
    case K::Until: return w.condition && w.condition();
    case K::Other: return !IsRunning(RoutineHandle{w.other});
    case K::Async: return !w.operation || w.operation->isDone();
    default: return false;
    }
}

bool RoutineScheduler::Step(Entry& e, Phase phase, bool fresh) {
    e.running = true;
    bool first = fresh; // a fresh routine, or a parent whose child just ended, runs without a wait
    // Walk down to the innermost nested routine, resume it, and when it ends hand
    // control back to its parent at once (the same frame).
    for (;;) {
        Routine::Handle parent{};
        Routine::Handle h = e.root;
        while (h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        if (!first && !h.done()) {
            bool ready = false;
            try {
                ready = Ready(h.promise().wait, phase);
            } catch (...) {
                // The label only now: waits are asked of every routine several times a frame.
                LogException("routine wait of " + e.ownerLabel, std::current_exception());
            }
            if (!ready) break;
        }
        first = false;
        if (!h.done()) {
            h.promise().wait = RoutineWait{};
            h.resume();
            if (e.stopped || Object::Resolve(e.owner) == nullptr) break;
        }
        if (!h.done()) break; // suspended again (a newly awaited child has taken its first step too)
        // h has ended.
        std::exception_ptr error = h.promise().error;
        if (!parent) {
            if (error) LogException("routine '" + e.name + "' of " + e.ownerLabel, error);
            e.running = false;
            return false;
        }
        parent.promise().child = {};
        parent.promise().childError = error;
        h.destroy();
        first = true; // resume the parent now
    }
    e.running = false;
    return !e.stopped;
}

void RoutineScheduler::Resume(Phase phase) {
    ++depth_;
    // Routines started while resuming are not resumed in this pass: their first step ran already.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (Object::Resolve(e.owner) == nullptr) {
            e.stopped = true;
            continue;
        }
        if (!Step(e, phase, false)) e.stopped = true;
    }
    --depth_;
    if (depth_ == 0) Sweep();
}

void RoutineScheduler::Destroy(Entry& e) {
    if (e.root) e.root.destroy(); // destroys nested children through the promise
    e.root = {};
}

void RoutineScheduler::Sweep() {
    auto it = std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
    std::vector<std::unique_ptr<Entry>> dead(std::make_move_iterator(it), std::make_move_iterator(entries_.end()));
    entries_.erase(it, entries_.end());
    for (auto& e : dead) Destroy(*e);
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) e->stopped = true;
    if (depth_ == 0) Sweep();
}

} // namespace engine

#pragma once
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Runs every started routine. Each routine belongs to an owner object (a component); it
// ends when it returns, throws (logged), is stopped, or its owner is gone.
class RoutineScheduler {
public:
    enum class Phase { FixedUpdate, Update, EndOfFrame };

    static RoutineScheduler& Get();

    // Runs the routine's first step now; returns an empty handle when it finished or
    // failed in that step.
    RoutineHandle Start(ObjectId owner, std::string name, Routine routine, std::string ownerLabel);
    void Stop(RoutineHandle handle);
    void StopNamed(ObjectId owner, const std::string& name);
    void StopAll(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Resumes the routines whose waits belong to `phase` and are satisfied.
    void Resume(Phase phase);
    // Drops every routine (engine reset).
    void Clear();

private:
    struct Entry {
        uint64_t id = 0;
        ObjectId owner;
        std::string name;
        std::string ownerLabel;
        Routine::Handle root;
        bool running = false;
        bool stopped = false;
    };

    // Advances one entry as far as it goes now. Returns false when it has ended.
    bool Step(Entry& e, Phase phase, bool fresh);
    bool Ready(const RoutineWait& w, Phase phase) const;
    void Destroy(Entry& e);
    void Sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0; // > 0 while resuming, so removals wait for the sweep
};

} // namespace engine

#pragma once
// Delayed calls by operation name and timed routines, both in game time.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/time/routine.h"

namespace engine {

class Component;

// The scene side, which knows what a component is, runs what falls due; each
// guarded like every callback. A failed routine step returns false.
void runDelayedCall(Component& c, const std::string& operation);
bool runRoutineStep(Component& c, const std::string& name, Routine& routine);

class Scheduler {
public:
    void schedule(std::weak_ptr<Component> owner, std::string operation, float delay, float now);
    void cancel(const Component& c, const std::string* operation);
    bool isScheduled(const Component& c, const std::string& operation) const;

    RoutineId start(std::weak_ptr<Component> owner, Routine routine, std::string name, float now);
    void stop(RoutineId id);
    void stopAll(const Component& c);
    // Ends the routines of a component that is being destroyed.
    void forget(const Component& c);
    int runningRoutines(const Component& c) const;

    // Runs every delayed call and routine step due at `now`, earliest first;
    // anything scheduled while they run waits for a later frame.
    void run(float now);
    void clear();
    // Forgets routines and calls of destroyed components.
    void purgeExpired();
    size_t pendingCalls() const;

private:
    struct Task {
        std::weak_ptr<Component> owner;
        const Component* key;
        std::string name;
        Routine routine;
        // A step of this routine is on the call stack (nested steps stack up:
        // a routine may start another); its frame must not be destroyed now.
        bool running = false;
        bool stopRequested = false;
    };
    // A due entry: a delayed call (operation set) or the next step of a routine.
    struct Entry {
        std::weak_ptr<Component> owner;
        const Component* key;
        std::string operation;
        RoutineId routine = 0;
    };
    using Key = std::pair<float, uint64_t>;  // due time, then order of scheduling

    void step(RoutineId id, Task& task, float now);
    // Ends the routines that match: at once, or when their running step returns.
    template <class Match>
    void stopWhere(Match match);

    std::map<Key, Entry> queue_;
    std::unordered_map<RoutineId, Task> tasks_;
    uint64_t nextSeq_ = 0;
    RoutineId nextId_ = 1;
};

}  // namespace engine

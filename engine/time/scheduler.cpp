/*
 * Keeps delayed calls and waiting routines in one queue sorted by due time, with the routines
 * themselves in a separate task table. An entry with routine id 0 is a delayed call; any other id
 * points into the table, and a step that leaves its routine unfinished queues the next one. run()
 * works through what is due. The code it runs may call back into the scheduler, so a routine
 * stopped during its own step is only marked and goes when that step returns.
 */
#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

void Scheduler::schedule(std::weak_ptr<Component> owner, std::string operation, float delay, float now) {
    // Read before owner is moved from. The address is only ever compared, so entries can be
    // matched to a component whose weak pointer no longer locks.
    const Component* key = owner.lock().get();
    queue_.emplace(Key{now + std::max(0.0f, delay), nextSeq_++}, Entry{std::move(owner), key, std::move(operation), 0});
}

void Scheduler::cancel(const Component& c, const std::string* operation) {
    std::erase_if(queue_, [&](const auto& kv) {
        const Entry& e = kv.second;
        // A null operation matches all delayed calls of the component; its routine steps stay
        // queued either way.
        return e.routine == 0 && e.key == &c && (!operation || e.operation == *operation);
    });
}

bool Scheduler::isScheduled(const Component& c, const std::string& operation) const {
    return std::any_of(queue_.begin(), queue_.end(), [&](const auto& kv) {
        const Entry& e = kv.second;
        // A dead owner's entry can linger while a new component takes the same address; the expiry
        // test keeps it from counting as the new one's call.
        return e.routine == 0 && e.key == &c && e.operation == operation && !e.owner.expired();
    });
}

size_t Scheduler::pendingCalls() const {
    return size_t(std::count_if(queue_.begin(), queue_.end(), [](const auto& kv) { return kv.second.routine == 0; }));
}

RoutineId Scheduler::start(std::weak_ptr<Component> owner, Routine routine, std::string name, float now) {
    if (!routine.valid()) return 0;
    const Component* key = owner.lock().get();
    RoutineId id = nextId_++;
    auto [it, _] = tasks_.emplace(id, Task{std::move(owner), key, std::move(name), std::move(routine)});
    // The step may finish the routine and erase its task, so the iterator must not be used
    // afterwards, and the returned id may already name an ended routine.
    step(id, it->second, now);  // the first step runs at once
    return id;
}

template <class Match>
void Scheduler::stopWhere(Match match) {
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (!match(it->first, it->second)) {
            ++it;
        } else if (it->second.running) {
            it->second.stopRequested = true;
            ++it;
        } else {
            it = tasks_.erase(it);
        }
    }
}

void Scheduler::stop(RoutineId id) {
    stopWhere([id](RoutineId k, const Task&) { return k == id; });
}

void Scheduler::stopAll(const Component& c) {
    stopWhere([&c](RoutineId, const Task& t) { return t.key == &c; });
}

void Scheduler::forget(const Component& c) {
    // Its delayed calls are skipped once it is gone and purged at the next scene
    // load; sweeping the whole queue for every destroyed component would cost more.
    if (!tasks_.empty()) stopAll(c);
}

void Scheduler::purgeExpired() {
    stopWhere([](RoutineId, const Task& t) { return t.owner.expired(); });
    std::erase_if(queue_, [](const auto& kv) { return kv.second.owner.expired(); });
}

int Scheduler::runningRoutines(const Component& c) const {
    return int(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& kv) {
        return kv.second.key == &c && !kv.second.owner.expired();
    }));
}

void Scheduler::step(RoutineId id, Task& task, float now) {
    auto owner = task.owner.lock();
    if (!owner) {
        tasks_.erase(id);
        return;
    }
    task.running = true;
    bool ok = runRoutineStep(*owner, task.name, task.routine);
    task.running = false;
    // Tasks live in nodes: the reference stays good while the step starts others.
    if (!ok || task.stopRequested || task.routine.done()) {
        tasks_.erase(id);
        return;
    }
    queue_.emplace(Key{now + task.routine.waitSeconds(), nextSeq_++}, Entry{task.owner, task.key, {}, id});
}

void Scheduler::run(float now) {
    const uint64_t limit = nextSeq_;
    for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= now;) {
        // Skipped rather than ending the loop, since the queue sorts by time first: with limit 5,
        // a zero-delay call numbered 5 can sit ahead of a due entry numbered 3.
        if (it->first.second >= limit) {
            ++it;
            continue;
        }
        // Taken out before it runs, because the call may itself cancel, clear or add entries.
        Entry entry = std::move(it->second);
        queue_.erase(it);
        if (entry.routine != 0) {
            auto t = tasks_.find(entry.routine);
            // Stopping a routine leaves its queued step behind; the lookup then misses and the
            // entry is dropped.
            if (t != tasks_.end()) step(entry.routine, t->second, now);
        } else if (auto owner = entry.owner.lock()) {
            runDelayedCall(*owner, entry.operation);
        }
        // Calls run above may have added or removed entries: start again from the earliest.
        it = queue_.begin();
    }
}

void Scheduler::clear() {
    queue_.clear();
    stopWhere([](RoutineId, const Task&) { return true; });
}

}  // namespace engine

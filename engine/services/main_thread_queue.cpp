/*
 * A mutex-guarded vector that drain() empties in one swap, so that callbacks run with the lock
 * released.
 */
#include "engine/services/main_thread_queue.h"

#include <exception>

#include "engine/log/errors.h"
#include "engine/log/log.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(callback));
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Running the batch outside the lock lets a callback post again or call pending() without
        // deadlocking on the mutex.
        batch.swap(queue_);
    }
    for (auto& callback : batch) {
        // One failing callback must not cost the others their turn.
        guardedCall(callback, [](const char* what) { log::error("dispatched callback failed: {}", what); });
    }
    return batch.size();
}

}  // namespace engine

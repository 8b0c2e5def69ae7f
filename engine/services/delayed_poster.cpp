/*
 * Posts callbacks to the main thread queue after a delay and never runs them itself. In an
 * Emscripten build page timers do the waiting; elsewhere a worker thread sleeps until the earliest
 * entry in a list ordered by due time.
 */
#include "engine/services/delayed_poster.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
struct PageTimer {
    std::shared_ptr<bool> running;
    std::shared_ptr<MainThreadQueue> queue;
    std::function<void()> callback;
};
}  // namespace

DelayedPoster::DelayedPoster(std::shared_ptr<MainThreadQueue> queue) : queue_(std::move(queue)) {}

// Page timers cannot be recalled, so they share this flag and drop their callback once it is
// false.
DelayedPoster::~DelayedPoster() { *running_ = false; }

void DelayedPoster::after(double seconds, std::function<void()> callback) {
    auto* timer = new PageTimer{running_, queue_, std::move(callback)};
    emscripten_async_call(
        [](void* p) {
            std::unique_ptr<PageTimer> t(static_cast<PageTimer*>(p));
            if (*t->running) t->queue->post(std::move(t->callback));
        },
        timer, int(seconds * 1000));
}

void DelayedPoster::run() {}
#else

DelayedPoster::DelayedPoster(std::shared_ptr<MainThreadQueue> queue)
    : queue_(std::move(queue)), thread_([this] { run(); }) {}

// The flag is set under the lock so the worker cannot miss it between its check and its wait.
// Callbacks not yet posted are dropped.
DelayedPoster::~DelayedPoster() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DelayedPoster::after(double seconds, std::function<void()> callback) {
    auto when = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard lock(mutex_);
        due_.emplace(when, std::move(callback));
    }
    wake_.notify_one();
}

void DelayedPoster::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = due_.begin();
        if (first->first > Clock::now()) {
            // A new entry or a stop also wakes this wait, so the loop looks at the front again: a
            // 1 s callback added during a 5 s wait goes first.
            wake_.wait_until(lock, first->first);
            continue;
        }
        auto callback = std::move(first->second);
        due_.erase(first);
        // Posting happens unlocked, so after() is not held up by the queue.
        lock.unlock();
        queue_->post(std::move(callback));
        lock.lock();
    }
    due_.clear();
}

#endif

}  // namespace engine

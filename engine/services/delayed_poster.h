#pragma once
// A worker thread that posts callbacks to the main-thread queue once their
// delay (real seconds) has passed. Stopping drops those not yet due. The
// browser build has no threads: there the page's timers post them.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/services/main_thread_queue.h"

namespace engine {

class DelayedPoster {
public:
    explicit DelayedPoster(std::shared_ptr<MainThreadQueue> queue);
    ~DelayedPoster();
    DelayedPoster(const DelayedPoster&) = delete;
    DelayedPoster& operator=(const DelayedPoster&) = delete;

    void after(double seconds, std::function<void()> callback);

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::shared_ptr<MainThreadQueue> queue_;
    std::mutex mutex_;
    std::condition_variable wake_;
    [[maybe_unused]] bool stopping_ = false;  // the worker thread's (none in the browser build)
    // Equal times keep their scheduling order.
    std::multimap<Clock::time_point, std::function<void()>> due_;
    std::thread thread_;
    std::shared_ptr<bool> running_ = std::make_shared<bool>(true);  // the page's timers check it
};

}  // namespace engine

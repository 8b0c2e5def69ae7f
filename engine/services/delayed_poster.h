#pragma once
// A worker thread that posts callbacks to the main-thread queue once their
// delay (real seconds) has passed. Stopping drops those not yet due.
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
    bool stopping_ = false;
    // Equal times keep their scheduling order.
    std::multimap<Clock::time_point, std::function<void()>> due_;
    std::thread thread_;
};

}  // namespace engine

#pragma once
// Callbacks posted from any thread, run later on the main thread. Posting is
// safe from any thread and also after the dispatcher that drains the queue is
// gone (the callbacks are then dropped), so worker threads hold it by
// shared_ptr.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void post(std::function<void()> callback);
    // Runs, in posting order, every callback posted before this call; those
    // posted meanwhile wait for the next drain. Returns how many ran.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine

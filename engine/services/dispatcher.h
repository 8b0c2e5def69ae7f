#pragma once
// Runs callbacks from other threads on the main thread, first thing in every
// frame. Workers post through queue(), which they may keep past the world's end.
#include <memory>

#include "engine/scene/system.h"
#include "engine/services/main_thread_queue.h"

namespace engine {

class Dispatcher : public System {
public:
    int order() const override { return order::kDispatcher; }
    void beginFrame(World&) override { queue_->drain(); }

    void post(std::function<void()> callback) { queue_->post(std::move(callback)); }
    const std::shared_ptr<MainThreadQueue>& queue() const { return queue_; }

private:
    std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
};

}  // namespace engine

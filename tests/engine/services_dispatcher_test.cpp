/*
 * Checks how posted callbacks reach the frame loop. Posting only queues; world.step then runs the
 * queue in order, ahead of component updates, and logs an exception from a callback without
 * dropping the ones after it. The second test posts from several threads through the shared
 * MainThreadQueue and goes on using that queue after its world has ended.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/services/dispatcher.h"

using namespace engine;

namespace {

// The trace must be set before the first step, as onTick uses it unchecked.
struct FrameProbe : Component {
    std::vector<std::string>* trace = nullptr;
    void onTick() override { trace->push_back("update"); }
};

TEST(Dispatcher, RunsPostedCallbacksFirstInTheNextFrameInOrder) {
    log::setEcho(false);
    // Empties the captured log, so that the count of one line below covers this test alone.
    log::takeCaptured();
    World world;
    std::vector<std::string> trace;
    world.scene().createObject("Probe").addComponent<FrameProbe>().trace = &trace;
    auto& dispatcher = world.system<Dispatcher>();

    dispatcher.post([&] { trace.push_back("first"); });
    dispatcher.post([] { throw std::runtime_error("boom"); });
    dispatcher.post([&] {
        trace.push_back("second");
        // A callback posted during the drain waits for the next frame, so one that keeps reposting
        // itself cannot hold up the current frame.
        dispatcher.post([&] { trace.push_back("posted while draining"); });
    });
    EXPECT_TRUE(trace.empty());  // nothing runs inside post

    world.step(1 / 60.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "update"}));
    auto lines = log::takeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, log::Level::Error);
    EXPECT_NE(lines[0].text.find("boom"), std::string::npos);

    trace.clear();
    world.step(1 / 60.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"posted while draining", "update"}));
}

TEST(Dispatcher, DeliversCallbacksFromOtherThreadsOnTheMainThread) {
    constexpr int kThreads = 4, kPosts = 2000;
    std::shared_ptr<MainThreadQueue> queue;
    {
        World world;
        queue = world.system<Dispatcher>().queue();
        const auto mainThread = std::this_thread::get_id();
        std::vector<std::vector<int>> received(kThreads);
        int offThread = 0;

        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPosts; ++i)
                    queue->post([&, t, i] {
                        if (std::this_thread::get_id() != mainThread) ++offThread;
                        received[t].push_back(i);
                    });
            });
        // Drain while the posters are still at work.
        for (int frame = 0; frame < 20; ++frame) world.step(1 / 60.0f);
        // Joining first means the last step sees every post. Without it, posts made after that
        // step would leave fewer than 2000 received.
        for (auto& th : threads) th.join();
        world.step(1 / 60.0f);

        EXPECT_EQ(offThread, 0);
        for (int t = 0; t < kThreads; ++t) {
            ASSERT_EQ(received[t].size(), size_t(kPosts));
            // Order is checked within each poster only; how the threads interleave is left open.
            for (int i = 0; i < kPosts; ++i) ASSERT_EQ(received[t][i], i) << "thread " << t;
        }
    }
    // A worker that outlives the world can still post; the callback is simply never run.
    queue->post([] { FAIL() << "ran after the world ended"; });
    EXPECT_EQ(queue->pending(), 1u);
}

}  // namespace

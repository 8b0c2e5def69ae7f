#pragma once
// Timed routines: a component operation written as a coroutine that suspends
// itself between steps.
//
//   engine::Routine Terrorist_Move::Patrol() {
//       while (true) {
//           ...
//           co_await engine::WaitForSeconds(2.0f);
//       }
//   }
//   startRoutine(Patrol(), "Patrol");
#include "engine/compat/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

// Suspends a routine for that many seconds of game time.
struct WaitForSeconds {
    float seconds;
};
// Suspends a routine until the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        float waitSeconds = 0;  // what the last suspension asked for
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        auto await_transform(WaitForSeconds w) {
            waitSeconds = w.seconds < 0 ? 0 : w.seconds;
            return std::suspend_always{};
        }
        auto await_transform(NextFrame) {
            waitSeconds = 0;
            return std::suspend_always{};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs the routine up to its next suspension; rethrows a failure of that step.
    void resume() {
        handle_.resume();
        if (auto f = std::exchange(handle_.promise().failure, nullptr)) std::rethrow_exception(f);
    }
    float waitSeconds() const { return handle_.promise().waitSeconds; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace engine

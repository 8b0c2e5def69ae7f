/*
 * Moves a single tween through time and implements the handle that steers it. advance() adds the
 * frame time, works out which loop and progress that reaches, writes the value through the driver
 * and then runs the callbacks. A failure in the value or a callback, a kill or the end of the last
 * loop sets `finished`, after which handles treat the tween as gone, though the state stays until
 * its owner drops it.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <exception>

#include "engine/log/errors.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace detail {
namespace {

// Frame times summed in floats fall a hair short of exact durations; this
// keeps a 2 s tween from spilling into one more frame.
constexpr double kTimeTolerance = 1e-5;

// Either weak pointer may be unset or expired, so the line falls back to "GameObject" and "?" for
// the missing parts.
void logCallbackFailure(const TweenState& s, const char* callback, const char* what) {
    auto object = s.object.lock();
    auto component = s.component.lock();
    std::string who = component ? component->typeName() : std::string("GameObject");
    log::error("{} on '{}': tween {} {} failed: {}", who, object ? object->path() : std::string("?"), s.label, callback, what);
}

// Runs a callback (or the write of the tween's value, which may reach game
// code through a setter); a failure is logged once and ends the tween.
template <class F>
bool runGuarded(TweenState& s, F&& fn, const char* callback) {
    if (guardedCall(fn, [&](const char* what) { logCallbackFailure(s, callback, what); })) return true;
    s.finished = true;
    return false;
}

bool runCallback(TweenState& s, const std::function<void()>& fn, const char* callback) {
    return !fn || runGuarded(s, fn, callback);
}

// Shows loop `loop` at linear progress t.
void applyAt(TweenState& s, int loop, float t) {
    switch (s.loopType) {
        case LoopType::Restart: s.driver->apply(0, evaluate(s.ease, t)); break;
        // Odd loops feed the ease reversed time, retracing the same curve: loop 1 at t = 0.25
        // shows the value at 0.75.
        case LoopType::Yoyo: s.driver->apply(0, evaluate(s.ease, loop % 2 ? 1 - t : t)); break;
        case LoopType::Incremental: s.driver->apply(loop, evaluate(s.ease, t)); break;
    }
}

// Zero counts as one loop, and a negative count passes through to mean endless.
int loopCount(const TweenState& s) { return s.loops == 0 ? 1 : s.loops; }

}  // namespace

bool targetAlive(const TweenState& s) {
    // expired() only reads the count, where lock() would bump it twice for every tween each frame.
    if (s.object.expired() || s.target->isDestroyed()) return false;
    // An unset weak pointer also reads as expired, so the flag has to tell a tween on a plain
    // object from one whose component is gone.
    return !s.targetsComponent || !s.component.expired();
}

void advance(TweenState& s, double dt) {
    const int loops = loopCount(s);
    const bool endless = loops < 0;
    s.elapsed += dt;
    long passes = 0;
    if (s.duration <= 0) {
        // Without a duration there is nothing to divide by, so each call counts as one finished
        // loop.
        passes = 1;
        s.elapsed = 0;
    } else {
        // A long frame may finish several loops: duration 1 with 0.4 elapsed and dt 2 gives 2
        // passes, leaving 0.4 in the new loop. The callbacks still run once per call.
        passes = long(std::floor((s.elapsed + kTimeTolerance) / s.duration));
    }
    bool done = false;
    if (passes > 0) {
        if (!endless && s.loopsDone + passes >= loops) {
            done = true;
            s.loopsDone = loops;
        } else {
            s.loopsDone += int(passes);
            // The tolerance can count a loop slightly early, which would leave a tiny negative
            // remainder; it is raised to zero.
            s.elapsed = std::max(0.0, s.elapsed - double(passes) * s.duration);
        }
    }
    // The end shows the last loop at exactly 1. Moving on to the next loop at 0 would snap a
    // restarting tween back to its start.
    const int loop = done ? loops - 1 : s.loopsDone;
    const float t = done ? 1.0f : s.duration > 0 ? float(s.elapsed / s.duration) : 1.0f;
    if (!runGuarded(s, [&] { applyAt(s, loop, t); }, "value")) return;

    if (!runCallback(s, s.onUpdate, "update callback")) return;
    if (done) {
        // Set before the callback runs, so a kill with completion from inside it finds no live
        // tween and cannot complete it again.
        s.finished = true;
        runCallback(s, s.onComplete, "completion callback");
    }
}

void complete(TweenState& s) {
    if (s.finished) return;
    const int loops = loopCount(s);
    // An endless tween has no last loop, so it jumps to the end of the one it is in. If writing
    // the value fails, the completion callback is skipped.
    if (targetAlive(s) && !runGuarded(s, [&] { applyAt(s, loops < 0 ? s.loopsDone : loops - 1, 1.0f); }, "value"))
        return;
    s.finished = true;
    runCallback(s, s.onComplete, "completion callback");
}

}  // namespace detail

std::shared_ptr<detail::TweenState> Tween::live() const {
    // The shared pointer returned keeps the state alive while the caller works on it, even when a
    // callback runs meanwhile.
    auto s = state_.lock();
    return s && !s->finished ? s : nullptr;
}

Tween& Tween::ease(Ease e) {
    if (auto s = live()) s->ease = e;
    return *this;
}

Tween& Tween::loops(int count, LoopType type) {
    if (auto s = live()) {
        s->loops = count < 0 ? -1 : count;
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::relative() {
    // The flag limits the driver's switch to once per tween, however often this is chained.
    if (auto s = live(); s && !s->relative) {
        s->relative = true;
        s->driver->makeRelative();
    }
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (auto s = live()) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto s = live()) s->onComplete = std::move(fn);
    return *this;
}

void Tween::pause() {
    if (auto s = live()) s->paused = true;
}

void Tween::play() {
    if (auto s = live()) s->paused = false;
}

void Tween::kill(bool completeFirst) {
    auto s = live();
    if (!s) return;
    if (completeFirst) detail::complete(*s);
    // Only marks the tween, which lets a callback kill its own tween while advance() is still
    // using the state.
    s->finished = true;
}

bool Tween::isActive() const { return bool(live()); }

bool Tween::isPlaying() const {
    auto s = live();
    return s && !s->paused;
}

int Tween::completedLoops() const {
    // Reads the state directly, not through live(), so a finished tween still reports its loops
    // until the state is released; after that the answer is 0.
    auto s = state_.lock();
    return s ? s->loopsDone : 0;
}

}  // namespace engine

/*
 * Plays a controller's states over time. Each advance picks up a swapped controller, takes at most
 * one trigger transition, moves the clock, fires the events it passed, follows exit-time
 * transitions and then applies the pose. Enabling an animator adds it to the AnimationSystem,
 * which makes that call once a frame. State changes here go through enter, whose entry count lets
 * event playback notice that a handler has moved the animator elsewhere.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
// Exit-time chains of zero-length states could otherwise spin for ever.
constexpr int kMaxChainPerStep = 64;
// A huge step through a short looping state fires at most this many loops of events.
constexpr long kMaxLoopsPerStep = 1000;
}  // namespace

// Operations are found by these names, as fire does for an event, so renaming one cuts off content
// that uses it.
LONGSHOT_REGISTER_COMPONENT(Animator) {
    type.field("controller", &Animator::controller)
        .op("fireTrigger", &Animator::fireTrigger)
        .op("clearTrigger", &Animator::clearTrigger)
        .op("Play", &Animator::play);
}

void Animator::onEnable() {
    sync();
    world().system<AnimationSystem>().add(*this);
}

void Animator::onDisable() {
    if (auto s = world().findSystem<AnimationSystem>()) s->remove(*this);
}

// The controller field can be assigned directly, so the entry points compare it with the one being
// played. keepAlive_ holds the playing controller, because state_ points into it and the field may
// change before the next sync.
void Animator::sync() {
    if (playing_ == controller.get()) return;
    keepAlive_ = controller;
    playing_ = controller.get();
    enter(playing_ ? playing_->entryState() : nullptr);
}

void Animator::setController(AssetRef<AnimatorController> c) {
    controller = std::move(c);
    sync();
}

// The old state and time must be saved before they are overwritten. Entering during a fade drops
// the earlier source and fades from the current state.
void Animator::enter(const AnimatorState* state, float fade) {
    fadingFrom_ = fade > 0 ? state_ : nullptr;
    fadingFromTime_ = time_;
    fadeLength_ = fadingFrom_ ? fade : 0;
    fadeTime_ = 0;
    state_ = state;
    time_ = 0;
    endReached_ = false;
    ++entries_;
}

// A trigger stays set until a transition takes it or it is cleared; firing it twice before then
// counts once.
void Animator::fireTrigger(const std::string& name) {
    sync();
    triggers_.insert(name);
}

void Animator::clearTrigger(const std::string& name) { triggers_.erase(name); }

bool Animator::isTriggerSet(std::string_view name) const { return triggers_.count(name) > 0; }

void Animator::play(const std::string& name) {
    sync();
    const AnimatorState* s = playing_ ? playing_->state(name) : nullptr;
    if (!s) {
        log::error("Animator on '{}': Play failed: no state '{}'", gameObject().path(), name);
        return;
    }
    enter(s);
}

std::string Animator::currentStateName() const {
    if (playing_ != controller.get()) {
        // Swapped but not yet updated: it is about to enter the new entry state.
        const AnimatorState* s = controller ? controller->entryState() : nullptr;
        return s ? s->name : std::string();
    }
    return state_ ? state_->name : std::string();
}

// The time isn't wrapped here: 5 s into a 2 s loop gives 2.5. A state of zero length reads as
// finished.
float Animator::normalizedTime() const {
    if (playing_ != controller.get() || !state_) return 0;
    float length = lengthOf(*state_);
    return length > 0 ? float(time_ / length) : 1.0f;
}

// The first match in list order wins. An empty `from` matches any state, and a transition whose
// target doesn't exist is passed over without using up the trigger. Needs a current state.
const AnimatorTransition* Animator::pickTriggerTransition() const {
    for (const auto& t : playing_->transitions) {
        if (t.trigger.empty() || !triggers_.count(t.trigger)) continue;
        if (!t.from.empty() && t.from != state_->name) continue;
        if (t.to == state_->name && !t.canTransitionToSelf) continue;
        if (playing_->state(t.to)) return &t;
    }
    return nullptr;
}

// Unlike trigger transitions, these must name the state they leave.
const AnimatorTransition* Animator::exitTransition() const {
    for (const auto& t : playing_->transitions)
        if (t.trigger.empty() && t.from == state_->name && playing_->state(t.to)) return &t;
    return nullptr;
}

void Animator::advance(float dt) {
    sync();
    if (!state_) return;
    if (const AnimatorTransition* t = pickTriggerTransition()) {
        triggers_.erase(t->trigger);
        enter(playing_->state(t->to), t->duration);
    }
    // Read after the transition, which resets the clock, so events at time 0 of the new state fall
    // inside this step.
    double from = time_;
    time_ += std::max(0.0f, dt);
    playTime(from, time_);
    applyPose(dt);
}

// Fires the events of the current state between `from` (included) and `to`,
// then follows exit-time transitions with the time left over.
void Animator::playTime(double from, double to) {
    for (int chain = 0; chain < kMaxChainPerStep && state_; ++chain) {
        const AnimatorState& s = *state_;
        const double length = std::max(0.0f, lengthOf(s));
        // A looping state has no end, so it never follows an exit-time transition.
        if (s.loop) {
            if (length <= 0) return;
            // For a 2 s loop stepped from 3.9 to 4.1, first = 1 and last = 2; an event at 0 falls
            // at 2 and 4, and only 4 is in range.
            long first = long(std::floor(from / length));
            long last = std::min(long(std::floor(to / length)), first + kMaxLoopsPerStep);
            for (long k = first; k <= last; ++k)
                for (const auto& e : s.events) {
                    double at = double(k) * length + std::clamp(double(e.time), 0.0, length);
                    if (at >= from && at < to && !fire(e)) return;
                }
            return;
        }
        // A finished state holds without firing its events again until enter clears the flag.
        if (endReached_) return;
        bool ends = to >= length;
        for (const auto& e : s.events) {
            double at = std::clamp(double(e.time), 0.0, length);
            // The closing step includes the end itself: with length 1 and `to` exactly 1, an event
            // at 1 fires now, as no later step would reach it.
            if (at >= from && (at < to || (ends && at <= length)) && !fire(e)) return;
        }
        if (!ends) return;
        endReached_ = true;
        const AnimatorTransition* next = exitTransition();
        if (!next) return;
        // Time past the end carries over: length 1 and `to` 1.25 start the next state 0.25 in,
        // with its events up to there fired on the next pass. time_ is set after enter, which
        // zeroes it.
        double left = to - length;
        enter(playing_->state(next->to), next->duration);
        time_ = left;
        from = 0;
        to = left;
    }
}

// Returns false if a handler entered a state or swapped the controller, and playTime then stops,
// since its range belongs to the old state. The count also catches entering the same state again,
// which comparing states would miss.
bool Animator::fire(const AnimationEvent& e) {
    const unsigned long entry = entries_;
    const AnimatorController* ctrl = playing_;
    bool received = false;
    // A copy: an operation may add or remove components.
    auto components = gameObject().components();
    for (auto& c : components) {
        const TypeInfo* type = Registry::instance().typeOf(*c);
        const OpInfo* op = type ? type->op(e.operation) : nullptr;
        if (!op) continue;
        received = true;
        c->guarded(e.operation.c_str(), [&] { op->invoke(*c, Value()); });
    }
    // insert reports true only for a new name, so a looping event without a receiver is logged
    // once per animator.
    if (!received && reportedMissing_.insert(e.operation).second)
        log::error("Animator on '{}': animation event '{}' has no receiver", gameObject().path(), e.operation);
    return entries_ == entry && playing_ == ctrl && controller.get() == ctrl;
}

}  // namespace engine

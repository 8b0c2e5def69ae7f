#pragma once
// An animation state machine as plain data, loaded from content. One layer:
// named states with a length, a loop flag and timed events, and transitions
// between them. A transition with a trigger fires when that trigger is set and
// the animator is in its `from` state (empty `from`: in any state). A
// transition without a trigger is an exit-time transition: it fires when its
// non-looping `from` state has played to its end, so clips can chain
// ("Stand_Up" then "Fire").
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset.h"

namespace engine {

// At `time` seconds into its state the event calls the registered operation
// `operation` (no argument) on every component of the animator's object that has it.
struct AnimationEvent {
    float time = 0;
    std::string operation;
};

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;
    // The model clip it plays (empty: the clip named as the state, if any),
    // at `speed` times its own pace; without a `length` in content the state
    // lasts as long as the clip does at that speed.
    std::string clip;
    float speed = 1;
    bool lengthFromClip = false;
};

struct AnimatorTransition {
    std::string from;     // empty: from any state
    std::string trigger;  // empty: at the end of `from` (exit time)
    std::string to;
    // A trigger transition whose target is the current state restarts it
    // only when this is set; otherwise it waits (and its trigger stays set).
    bool canTransitionToSelf = false;
    float duration = 0.15f;  // cross-fade from the old state's pose, seconds; 0 cuts
};

struct AnimatorController : Asset {
    static constexpr const char* kKind = "AnimatorController";

    std::string entry;  // empty: the first state
    std::vector<AnimatorState> states;
    // Checked in list order; the first that can fire wins.
    std::vector<AnimatorTransition> transitions;

    const AnimatorState* state(std::string_view name) const;
    const AnimatorState* entryState() const;
    // What is wrong with the data, one line each (unknown states, duplicate
    // names, negative lengths, an exit-time transition from a looping or any state).
    std::vector<std::string> problems() const;
};

}  // namespace engine

/*
 * Looks up states in the controller's data and checks that data for mistakes. A lookup scans the
 * list and hands out a pointer into `states`, good only while that vector is left unchanged. The
 * check resolves names through the same lookup, so it judges a transition by the state that a
 * lookup would find.
 */
#include "engine/anim/animator_controller.h"

#include <set>

namespace engine {

const AnimatorState* AnimatorController::state(std::string_view name) const {
    // When a name is used twice, the first state in the list wins.
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::entryState() const {
    // Only an empty entry falls back to the first state; an entry naming an unknown state gives
    // null.
    if (entry.empty()) return states.empty() ? nullptr : &states.front();
    return state(entry);
}

std::vector<std::string> AnimatorController::problems() const {
    std::vector<std::string> out;
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < states.size(); ++i) {
        const auto& s = states[i];
        std::string where = "state " + std::to_string(i) + " '" + s.name + "'";
        // Nameless states stay out of `seen`, so two of them are not also reported as duplicates.
        if (s.name.empty()) out.push_back("state " + std::to_string(i) + " has no name");
        else if (!seen.insert(s.name).second) out.push_back(where + ": the name is used twice");
        if (s.length < 0) out.push_back(where + ": length is negative");
        for (size_t k = 0; k < s.events.size(); ++k)
            if (s.events[k].operation.empty()) out.push_back(where + ": event " + std::to_string(k) + " names no operation");
    }
    if (states.empty()) out.push_back("the controller has no states");
    if (!entry.empty() && !state(entry)) out.push_back("entry state '" + entry + "' does not exist");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const auto& t = transitions[i];
        std::string where = "transition " + std::to_string(i);
        if (!t.from.empty() && !state(t.from)) out.push_back(where + ": from-state '" + t.from + "' does not exist");
        if (!state(t.to)) out.push_back(where + ": to-state '" + t.to + "' does not exist");
        if (t.trigger.empty()) {
            // An unknown from-state is null here and was reported above, so it adds no second
            // line.
            const AnimatorState* from = state(t.from);
            if (t.from.empty()) out.push_back(where + ": an exit-time transition needs a from-state");
            else if (from && from->loop) out.push_back(where + ": from-state '" + t.from + "' loops and never ends");
        }
    }
    return out;
}

}  // namespace engine

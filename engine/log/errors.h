#pragma once
// How the engine reports a fault, written once; every layer follows it.
//
// 1. Bad input throws a typed error that says where. Content throws LoadError
//    (file:line, object, component, field; engine/content/problem.h) and
//    nothing of a failed load is built; one bad value inside it is a
//    ValueError that the loader turns into a LoadError with its place.
// 2. Misuse by code throws naming the misuse in plain words: an empty
//    reference followed (MissingReference), an index or a layer outside its
//    range (std::out_of_range), a value of the wrong kind or an impossible
//    request (std::invalid_argument), a type registered twice (std::logic_error).
// 3. A question that may have no answer is not a fault: a ray cast or an
//    overlap that hits nothing returns false or an empty list, a find by name
//    returns null, a layer by name returns -1.
// 4. Callback boundaries catch, and only they: lifecycle hooks, delayed calls,
//    routine steps, tween callbacks, button bindings, collisions, animation
//    events and dispatched calls run through guardedCall, which logs one error
//    line naming who failed in what and goes on with the next callback. A
//    scene or resource load started by the frame is a boundary too: its
//    LoadError is logged and the scene is left empty.
//
//   component.guarded("onTick", [&] { component.onTick(); });  // rule 4
#include <exception>

namespace engine {

// Runs fn. When it throws, calls logFailure(what) with the error's text and
// returns false; the failure goes no further.
template <class F, class LogFailure>
bool guardedCall(F&& fn, LogFailure&& logFailure) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        logFailure(e.what());
    } catch (...) {
        logFailure("unknown failure");
    }
    return false;
}

}  // namespace engine

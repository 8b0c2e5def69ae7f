/*
 * Turns the events queued between frames into one view of touches and pointer that holds for the
 * whole frame. The feed methods all end in queue(); beginFrame then ages the previous frame's
 * state, applies the queue in order and publishes the touch list and pointer fields that the
 * getters read. An event that would hide a press or release from the frame is carried into the
 * next frame's queue instead, so a finger or the mouse button shows at most one of the two per
 * frame.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

const Touch& Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " outside 0.." + std::to_string(touchCount()));
    return touches_[size_t(index)];
}

float Input::getAxis(std::string_view name) const {
    if (name == "Mouse X") return pointerDelta_.x * kAxisSensitivity;
    if (name == "Mouse Y") return pointerDelta_.y * kAxisSensitivity;
    throw std::invalid_argument("input axis '" + std::string(name) + "' is not set up");
}

namespace {
// Indexed by the value of the Kind, and kindNamed casts the index back, so the names must stay in
// the order of the enumerators.
constexpr const char* kKindNames[] = {"touchDown", "touchMove", "touchUp", "mouseDown", "mouseMove", "mouseUp", "pause"};
}

const char* InputEvent::kindName(Kind kind) { return kKindNames[int(kind)]; }

bool InputEvent::kindNamed(std::string_view name, Kind& out) {
    for (int i = 0; i < int(std::size(kKindNames)); ++i)
        if (name == kKindNames[i]) {
            out = Kind(i);
            return true;
        }
    return false;
}

void Input::queue(const Event& e) {
    // A pause is a flag rather than a queue entry: several requests before one frame count as one,
    // and no carried event delays it.
    if (e.kind == EventKind::Pause) pauseQueued_ = true;
    else queue_.push_back(e);
    if (observer_) observer_(e);
}

void Input::touchDown(int fingerId, Vec2 position) { queue({EventKind::TouchDown, fingerId, position}); }
void Input::touchMove(int fingerId, Vec2 position) { queue({EventKind::TouchMove, fingerId, position}); }
void Input::touchUp(int fingerId, Vec2 position) { queue({EventKind::TouchUp, fingerId, position}); }

void Input::mouseDown(Vec2 position) {
    queue({EventKind::MouseDown, 0, position});
    // The observer sees both events. A replay through feed() bypasses this method, so the recorded
    // touch is not doubled.
    if (mouseAsTouch_) touchDown(kMouseFinger, position);
}
void Input::mouseMove(Vec2 position) {
    queue({EventKind::MouseMove, 0, position});
    if (mouseAsTouch_) touchMove(kMouseFinger, position);
}
void Input::mouseUp(Vec2 position) {
    queue({EventKind::MouseUp, 0, position});
    if (mouseAsTouch_) touchUp(kMouseFinger, position);
}

void Input::reset() {
    // Settings of the owner rather than input state, so they outlive the assignment below, which
    // drops everything else, a pending pause included.
    bool asTouch = mouseAsTouch_;
    auto observer = std::move(observer_);
    *this = Input();
    mouseAsTouch_ = asTouch;
    observer_ = std::move(observer);
}

Input::TrackedTouch* Input::tracked(int fingerId) {
    for (auto& t : tracked_)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}


// Down, up and down of one finger queued together take three frames: the first shows Began and
// carries the rest, the second shows Ended and carries the last down, the third shows Began again
// as a new touch.
void Input::applyTouch(const Event& e, std::vector<Event>& carried) {
    // Once one event of a finger waits for the next frame, the later ones wait too, in order.
    bool waiting = std::any_of(carried.begin(), carried.end(), [&](const Event& c) {
        return c.kind != EventKind::MouseDown && c.kind != EventKind::MouseMove && c.kind != EventKind::MouseUp &&
               c.fingerId == e.fingerId;
    });
    if (waiting) {
        carried.push_back(e);
        return;
    }
    TrackedTouch* t = tracked(e.fingerId);
    switch (e.kind) {
    case EventKind::TouchDown:
        if (t && t->ended) carried.push_back(e);  // the same finger again: next frame
        else if (t) t->touch.position = e.position;
        else {
            TrackedTouch n;
            n.touch.fingerId = e.fingerId;
            n.touch.position = e.position;
            n.positionLastFrame = e.position;
            n.began = true;
            tracked_.push_back(n);
        }
        break;
    case EventKind::TouchMove:
        if (t && !t->ended) t->touch.position = e.position;
        break;
    case EventKind::TouchUp:
        // A release without a touch that is down has nothing to end and is dropped.
        if (!t || t->ended) break;
        if (t->began) {
            carried.push_back(e);  // let the frame see it down first
            break;
        }
        t->touch.position = e.position;
        t->ended = true;
        break;
    default:
        break;
    }
}

// The mouse events wait as one line: once a release is carried, a later move waits too and cannot
// shift the position ahead of it.
void Input::applyMouse(const Event& e, std::vector<Event>& carried) {
    bool waiting = std::any_of(carried.begin(), carried.end(), [](const Event& c) {
        return c.kind == EventKind::MouseDown || c.kind == EventKind::MouseMove || c.kind == EventKind::MouseUp;
    });
    if (waiting) {
        carried.push_back(e);
        return;
    }
    switch (e.kind) {
    case EventKind::MouseDown:
        if (mouseReleasedNow_) {
            carried.push_back(e);  // down again after a release: next frame
            break;
        }
        // A second down while the button is held updates the position but is not a new press.
        if (!mouseDown_) mousePressedNow_ = true;
        mouseDown_ = true;
        mousePosition_ = e.position;
        break;
    case EventKind::MouseMove:
        mousePosition_ = e.position;
        break;
    case EventKind::MouseUp:
        if (!mouseDown_) break;
        if (mousePressedNow_) {
            carried.push_back(e);
            break;
        }
        mouseDown_ = false;
        mouseReleasedNow_ = true;
        mousePosition_ = e.position;
        break;
    default:
        break;
    }
}

void Input::beginFrame(World&) {
    // Must come before the queue is applied: a carried down of the same finger would otherwise
    // find the ended entry and be put off again.
    std::erase_if(tracked_, [](const TrackedTouch& t) { return t.ended; });
    for (auto& t : tracked_) {
        t.positionLastFrame = t.touch.position;
        t.began = false;
    }
    mousePressedNow_ = mouseReleasedNow_ = false;
    // Taken before the queue is applied, so the difference at the end covers all of this frame's
    // motion, button down or not.
    mouseLastFrame_ = mousePosition_;
    pauseRequested_ = std::exchange(pauseQueued_, false);

    std::vector<Event> carried;
    for (const Event& e : queue_) {
        bool mouse = e.kind == EventKind::MouseDown || e.kind == EventKind::MouseMove || e.kind == EventKind::MouseUp;
        if (mouse) applyMouse(e, carried);
        else applyTouch(e, carried);
    }
    queue_ = std::move(carried);

    touches_.clear();
    for (auto& t : tracked_) {
        Touch out = t.touch;
        // Down at x 10 and a move to 14 in one frame give position 14 and delta 0; a move to 20 in
        // the next frame gives delta 6.
        out.deltaPosition = t.began ? Vec2{} : t.touch.position - t.positionLastFrame;
        if (t.began) out.phase = TouchPhase::Began;
        else if (t.ended) out.phase = TouchPhase::Ended;
        else if (out.deltaPosition.x != 0 || out.deltaPosition.y != 0) out.phase = TouchPhase::Moved;
        else out.phase = TouchPhase::Stationary;
        touches_.push_back(out);
    }

    // While a touch is listed the mouse state is ignored. The front is the oldest touch; when it
    // goes, the next one takes over as held, without a press.
    if (!touches_.empty()) {
        const Touch& first = touches_.front();
        pointerPressed_ = first.phase == TouchPhase::Began;
        pointerReleased_ = first.phase == TouchPhase::Ended;
        pointerHeld_ = !pointerReleased_;
        pointerPosition_ = first.position;
        pointerDelta_ = first.deltaPosition;
    } else {
        pointerPressed_ = mousePressedNow_;
        pointerReleased_ = mouseReleasedNow_;
        pointerHeld_ = mouseDown_;
        pointerPosition_ = mousePosition_;
        pointerDelta_ = mousePosition_ - mouseLastFrame_;
    }
}

}  // namespace engine

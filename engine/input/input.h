#pragma once
// Touches, the primary pointer and the pointer-motion axes, latched once per
// frame so that every component of a frame sees the same state.
//
// Screen coordinates are pixels with the origin at the BOTTOM LEFT of the
// screen, x to the right and y up, as touch screens report them in this kind
// of engine; Camera::screenToWorldPoint uses the same convention. (The debug
// GUI alone uses a top-left origin.)
//
// The player fills the feed from SDL and the headless runner from its
// protocol; events queued between two frames take effect at the start of the
// next frame (beginFrame). Main thread only, like the rest of the frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/system.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One event as the feed queues it (a mouse press shown as a touch is two).
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, MouseDown, MouseMove, MouseUp, Pause };
    Kind kind = Kind::TouchDown;
    int fingerId = 0;
    Vec2 position;

    bool isMouse() const { return kind == Kind::MouseDown || kind == Kind::MouseMove || kind == Kind::MouseUp; }
    static const char* kindName(Kind kind);
    // The kind of that name; false when there is none.
    static bool kindNamed(std::string_view name, Kind& out);
};

struct Touch {
    int fingerId = 0;
    Vec2 position;       // pixels, bottom-left origin
    Vec2 deltaPosition;  // movement since the previous frame, pixels (zero when it began)
    TouchPhase phase = TouchPhase::Began;
};

class Input : public System {
public:
    // Pointer-motion axes are pixels of movement this frame times this factor.
    static constexpr float kAxisSensitivity = 0.1f;

    int order() const override { return order::kInput; }
    void beginFrame(World&) override;

    // ---- What a frame sees ----
    // Touches in the order they began. A touch that ended is listed once with
    // phase Ended and gone the frame after.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    // Throws std::out_of_range outside [0, touchCount).
    const Touch& getTouch(int index) const;

    // The primary pointer: the first touch, else the left mouse button.
    bool pointerPressed() const { return pointerPressed_; }    // went down this frame
    bool pointerHeld() const { return pointerHeld_; }          // down (the press frame included)
    bool pointerReleased() const { return pointerReleased_; }  // went up this frame
    Vec2 pointerPosition() const { return pointerPosition_; }

    // The platform asked the game to pause this frame: the Escape or back key,
    // the window losing focus or being minimised, the page being hidden.
    bool pauseRequested() const { return pauseRequested_; }

    // "Mouse X" and "Mouse Y": the primary pointer's movement this frame, y up.
    // Any other name throws std::invalid_argument.
    float getAxis(std::string_view name) const;

    // ---- Feed (player, headless runner, tests) ----
    // Every event applies at the next beginFrame. A touch (or button) that goes
    // down and up before a frame sees it is still shown down for one frame: the
    // release is carried to the frame after.
    void touchDown(int fingerId, Vec2 position);
    void touchMove(int fingerId, Vec2 position);
    void touchUp(int fingerId, Vec2 position);
    void mouseDown(Vec2 position);
    void mouseMove(Vec2 position);
    void mouseUp(Vec2 position);
    // While on, a held left button also shows as a touch (finger id kMouseFinger),
    // so a mouse drag swipes. The player turns it on; off by default.
    static constexpr int kMouseFinger = -1;
    void setMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    void requestPause() { queue({InputEvent::Kind::Pause, 0, {}}); }
    // Drops all state and queued events (scene reloads keep input; tests use this).
    void reset();

    // ---- Recording and replay ----
    // Queues an event as it was queued before (a replay feeds what a recording saw).
    void feed(const InputEvent& e) { queue(e); }
    // Sees every event as it is queued; empty to stop.
    void setObserver(std::function<void(const InputEvent&)> observer) { observer_ = std::move(observer); }

private:
    using EventKind = InputEvent::Kind;
    using Event = InputEvent;
    void queue(const Event& e);
    struct TrackedTouch {
        Touch touch;
        Vec2 positionLastFrame;
        bool began = false;  // began in the frame being latched
        bool ended = false;
    };
    void applyTouch(const Event& e, std::vector<Event>& carried);
    void applyMouse(const Event& e, std::vector<Event>& carried);
    TrackedTouch* tracked(int fingerId);

    std::vector<Event> queue_;
    std::function<void(const InputEvent&)> observer_;
    std::vector<TrackedTouch> tracked_;
    std::vector<Touch> touches_;
    bool mouseAsTouch_ = false;

    bool mouseDown_ = false;
    bool mousePressedNow_ = false;
    bool mouseReleasedNow_ = false;
    Vec2 mousePosition_;
    Vec2 mouseLastFrame_;
    Vec2 mouseDelta_;

    bool pauseQueued_ = false;
    bool pauseRequested_ = false;

    bool pointerPressed_ = false;
    bool pointerHeld_ = false;
    bool pointerReleased_ = false;
    Vec2 pointerPosition_;
    Vec2 pointerDelta_;
};

}  // namespace engine

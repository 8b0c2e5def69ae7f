/*
 * Turns SDL events into calls on the engine's input, with positions as drawable pixels from the
 * bottom left. The conversion uses the sizes given to setSizes, so that has to be called again
 * whenever the window changes. Each finger keeps one small number from its first event to its
 * lift, and releaseAll ends whatever feed has left held.
 */
#include "sdl_input.h"

#include "engine/input/input.h"

SdlInput::SdlInput(engine::Input& input) : input_(input) { input_.setMouseAsTouch(true); }

void SdlInput::setSizes(int width, int height, int windowWidth, int windowHeight) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
}

int SdlInput::fingerIndex(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    // The lowest number no finger down uses, as touch screens number fingers.
    int n = 0;
    // The map is ordered by SDL's id, not by number, so every hit starts the scan again: with 1
    // and 0 taken, n goes 0, 1, 2.
    for (bool used = true; used; ) {
        used = false;
        for (auto& [key, value] : fingers_)
            if (value == n) { used = true; ++n; break; }
    }
    return fingers_[id] = n;
}

engine::Vec2 SdlInput::mousePoint(int x, int y) const {
    float px = float(x) * float(width_) / float(windowWidth_);
    float py = float(y) * float(height_) / float(windowHeight_);
    return {px, float(height_) - py};
}

bool SdlInput::feed(const SDL_Event& e) {
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives touches as fractions of the window with y downwards, so they need no window
        // size.
        engine::Vec2 p{e.tfinger.x * float(width_), (1 - e.tfinger.y) * float(height_)};
        int id = fingerIndex(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) input_.touchDown(id, p);
        else if (e.type == SDL_FINGERMOTION) input_.touchMove(id, p);
        else {
            input_.touchUp(id, p);
            fingers_.erase(e.tfinger.fingerId);
        }
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as touches; SDL's copies of them as mouse clicks are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            mouseDown_ = true;
            // An up counts only after a down seen here, so the one that follows releaseAll is
            // swallowed.
            input_.mouseDown(mousePoint(e.button.x, e.button.y));
        } else if (mouseDown_) {
            mouseDown_ = false;
            input_.mouseUp(mousePoint(e.button.x, e.button.y));
        }
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        input_.mouseMove(mousePoint(e.motion.x, e.motion.y));
        // Kept in window units for releaseAll, which has no event to take a position from.
        lastX_ = e.motion.x;
        lastY_ = e.motion.y;
        return true;
    default:
        return false;
    }
}

void SdlInput::releaseAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        input_.mouseUp(mousePoint(lastX_, lastY_));
    }
    for (auto& [id, n] : fingers_) input_.touchUp(n, input_.pointerPosition());
    fingers_.clear();
}

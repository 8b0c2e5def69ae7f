#pragma once
// Feeds the engine's input from SDL events: touches as touches, the left
// mouse button as the primary pointer (and, held and moving, as a touch so a
// drag swipes), mouse motion as the pointer-motion axes.
#include <SDL.h>

#include <map>

#include "engine/math/vec.h"

namespace engine {
class Input;
}

class SdlInput {
public:
    explicit SdlInput(engine::Input& input);

    // `width` x `height`: the drawable size in pixels; `windowWidth` x
    // `windowHeight`: the window size in SDL's mouse units (they differ on
    // high-density screens).
    void setSizes(int width, int height, int windowWidth, int windowHeight);
    // False for events that are not input.
    bool feed(const SDL_Event& event);
    // Lets go of everything held (the window lost focus, an ad covers the game).
    void releaseAll();

private:
    int fingerIndex(SDL_FingerID id);
    // A mouse position in window units as a pixel with the origin at the bottom left.
    engine::Vec2 mousePoint(int x, int y) const;

    engine::Input& input_;
    int width_ = 1, height_ = 1, windowWidth_ = 1, windowHeight_ = 1;
    std::map<SDL_FingerID, int> fingers_;
    bool mouseDown_ = false;
    int lastX_ = 0, lastY_ = 0;
};

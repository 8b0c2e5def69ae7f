#pragma once
// The size of the screen (the window's drawable area) in pixels, and its safe
// area: the insets that a notch, rounded corners or system bars cover, which
// the interface keeps clear of. The one place that knows them: cameras,
// canvases and the debug GUI read them here; the player writes them on every
// resize (the browser from the page), the headless runner keeps the defaults.
#include "engine/scene/system.h"

namespace engine {

// Pixels kept clear at each edge of the screen.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Screen : public System {
public:
    int width = 1280;
    int height = 720;
    SafeInsets safeInsets;

    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    void setSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

}  // namespace engine

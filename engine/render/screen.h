#pragma once
// The size of the screen (the window's drawable area) in pixels. The one
// place that knows it: cameras, canvases and the debug GUI read it here; the
// player writes it on every resize, the headless runner keeps the default.
#include "engine/scene/system.h"

namespace engine {

class Screen : public System {
public:
    int width = 1280;
    int height = 720;

    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
    void setSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

}  // namespace engine

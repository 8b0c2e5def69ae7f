/*
 * Forwards each Gui call to the backend of the pass in progress, held in shared state next to the
 * screen size. A GuiPassScope installs that state and later puts back what it replaced, so passes
 * can nest as long as they end in reverse order.
 */
#include "engine/ui/debug_gui.h"

#include <algorithm>

#include "engine/ui/debug_gui_backend.h"

namespace engine {
namespace {
// The GUI runs on the main thread only, one pass at a time.
GuiBackend* gBackend = nullptr;
int gWidth = 0, gHeight = 0;
}  // namespace

GuiPassScope::GuiPassScope(GuiBackend& backend, int w, int h)
    : previous_(gBackend), previousWidth_(gWidth), previousHeight_(gHeight) {
    gBackend = &backend;
    gWidth = w;
    gHeight = h;
    backend.beginPass(w, h);
}

GuiPassScope::~GuiPassScope() {
    // Must come before the restore: the scope keeps no pointer to its own backend, so gBackend is
    // the only way to it.
    gBackend->endPass();
    gBackend = previous_;
    gWidth = previousWidth_;
    gHeight = previousHeight_;
}

namespace Gui {

void box(const Rect& r, std::string_view text) {
    if (gBackend) gBackend->box(r, text);
}

void label(const Rect& r, std::string_view text) {
    if (gBackend) gBackend->label(r, text);
}

bool button(const Rect& r, std::string_view text) { return gBackend && gBackend->button(r, text); }

float horizontalSlider(const Rect& r, float value, float leftValue, float rightValue) {
    if (gBackend) return gBackend->horizontalSlider(r, value, leftValue, rightValue);
    return value;
}

int screenWidth() { return gBackend ? gWidth : 0; }
int screenHeight() { return gBackend ? gHeight : 0; }

}  // namespace Gui
}  // namespace engine

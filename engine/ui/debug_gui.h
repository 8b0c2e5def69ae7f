#pragma once
// The immediate-mode debug GUI, for on-screen panels drawn from onGui.
// Rects are screen pixels with the origin at the TOP LEFT and y down: (x, y)
// is a rect's top-left corner. The calls go to the backend of the GUI pass in
// progress (GuiSystem::runPass); outside a pass they draw nothing, no button
// is clicked and a slider gives back its value.
#include <string_view>

#include "engine/ui/rect.h"

namespace engine::Gui {

void box(const Rect& rect, std::string_view text);
void label(const Rect& rect, std::string_view text);
// True in the pass in which the button is clicked.
bool button(const Rect& rect, std::string_view text);
// The slider's new value, between its two end values; either end may be the
// larger (the left end is the value shown at the left).
float horizontalSlider(const Rect& rect, float value, float leftValue, float rightValue);

// The screen in pixels, as the pass in progress sees it (GuiSystem::runPass
// takes it from the world's Screen); 0 outside a pass.
int screenWidth();
int screenHeight();

}  // namespace engine::Gui

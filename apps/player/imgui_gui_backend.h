#pragma once
// The immediate-mode debug GUI on Dear ImGui: every widget of a pass is placed
// at its pixel rect in one transparent full-screen window.
#include "engine/ui/debug_gui_backend.h"

class ImGuiGuiBackend : public engine::GuiBackend {
public:
    void beginPass(int screenWidth, int screenHeight) override;
    void endPass() override;
    void box(const engine::Rect& rect, std::string_view text) override;
    void label(const engine::Rect& rect, std::string_view text) override;
    bool button(const engine::Rect& rect, std::string_view text) override;
    float horizontalSlider(const engine::Rect& rect, float value, float leftValue, float rightValue) override;

    // Off: passes draw nothing and click nothing (the panels are hidden).
    bool shown = false;

private:
    bool open_ = false;
    int widget_ = 0;
};

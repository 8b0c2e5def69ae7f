#pragma once
// Draws the interface through Dear ImGui draw lists: screen-space canvases
// scaled from their reference resolution, world-space canvases (health bars,
// turned to face the camera) and world text (damage numbers). Images,
// buttons in their state's tint, value bars and text labels.
#include <array>
#include <string_view>
#include <vector>

#include "camera_view.h"
#include "engine/ui/button.h"  // interface_system.h holds a Ref<Button>
#include "engine/ui/interface_system.h"

struct ImDrawList;
struct ImFont;
class Textures;

namespace engine {
class World;
}

class InterfacePainter {
public:
    InterfacePainter(Textures& textures, ImFont* font) : textures_(textures), font_(font) {}

    // `layers`: the interface's layout this frame (UiSystem::layout).
    // Every screen-space canvas, lowest sort order first.
    void drawScreenCanvases(engine::World& world, const std::vector<engine::UiCanvasLayer>& layers, ImDrawList& list,
                            int screenHeight);
    // World-space canvases and world text as `view` sees them.
    void drawWorldOverlays(engine::World& world, const std::vector<engine::UiCanvasLayer>& layers,
                           const CameraView& view, ImDrawList& list, int screenHeight);

private:
    // Corners in draw-list pixels: bottom left, top left, top right, bottom right.
    using Quad = std::array<engine::Vec2, 4>;
    void drawElement(engine::World& world, const engine::UiElement& e, const Quad& quad, float pixelsPerUnit,
                     ImDrawList& list);
    void fillQuad(ImDrawList& list, const Quad& quad, engine::Color colour);
    void drawText(const engine::Text& text, const Quad& quad, float pixelsPerUnit, ImDrawList& list);

    Textures& textures_;
    ImFont* font_;
    std::vector<std::string_view> lines_;  // kept between labels so laying out text allocates nothing
};

#pragma once
// Paints one whole frame of the world: each camera's view by depth (the main
// camera, the scope camera with its circular mask and crosshair, the final
// bullet's camera), the world's text and canvases, the screen's canvases, and
// on the debug toggles gizmos with debug lines. Dear ImGui draws the 2D parts.
// The 3D views go through an offscreen picture when the quality's resolution
// scale is below 1 or particles on screen soften against the scene's depth;
// the interface is always drawn at the window's full resolution.
#include <memory>
#include <string>

#include "interface_painter.h"
#include "scene_renderer.h"
#include "scene_target.h"
#include "textures.h"

struct ImFont;

namespace engine {
class World;
}

struct PaintToggles {
    bool gizmos = false;  // F2
};

class FramePainter {
public:
    FramePainter(std::string contentDir, ImFont* interfaceFont);

    // Between the Dear ImGui frame's begin and end.
    void paint(engine::World& world, int width, int height, const PaintToggles& toggles);

private:
    static void narrowToLens(CameraView& view);
    bool windowMultisampled();
    void drawScopeMask(const CameraView& view, int screenHeight);
    void drawGizmos(engine::World& world, const CameraView& view);

    Textures textures_;
    SceneRenderer scene_;
    SceneTarget target_;
    int windowSamples_ = -1;  // asked of GL once
    int scenesLeft_ = -1;     // the world's scene unloads when last painted
    InterfacePainter interface_;
};

// The camera is the scope's view: it sits in the game's scope-camera object.
bool isScopeCamera(const engine::Camera& camera);

// A view's rectangles in a picture `sx` by `sy` times the window's size.
CameraView scaledView(const CameraView& view, float sx, float sy);

// Saves the frame drawn so far (the back buffer) as a PNG; false with the reason in `error`.
bool saveScreenshot(const std::string& path, int width, int height, std::string& error);

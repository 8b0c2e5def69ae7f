#pragma once
// What one camera sees this frame: its matrices and its pixel rectangle.
#include <vector>

#include "engine/render/camera.h"
#include "mat4.h"

namespace engine {
class World;
}

struct CameraView {
    engine::Camera* camera = nullptr;
    engine::Vec3 eye;
    engine::Quat turn;
    Mat4 view, projection, viewProjection;
    // Bottom-left corner and size in pixels, as glViewport takes them.
    int x = 0, y = 0, width = 1, height = 1;
    // The part of that rectangle worth drawing (all of it unless narrowed, as for the scope's lens).
    int shownX = 0, shownY = 0, shownWidth = 1, shownHeight = 1;

    // The pixel (bottom-left origin) where a world point lands; false behind the camera.
    bool project(engine::Vec3 world, engine::Vec2& screen, float* depth = nullptr) const;
};

CameraView viewOf(engine::Camera& camera);

// The cameras to draw, lowest depth first, leaving out any camera hidden
// completely behind a later one.
std::vector<CameraView> visibleCameras(engine::World& world);

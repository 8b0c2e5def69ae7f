/*
 * Turns cameras into views with matrices and whole-pixel rectangles, maps world points to pixels
 * through them, and drops cameras whose picture would be covered. A view keeps a plain pointer to
 * its camera, so it must not outlive it.
 */
#include "camera_view.h"

#include <cmath>

#include "engine/scene/game_object.h"

CameraView viewOf(engine::Camera& camera) {
    CameraView v;
    v.camera = &camera;
    auto& t = camera.gameObject().transform();
    v.eye = t.position();
    v.turn = t.rotation();
    engine::Vec2 pos = camera.pixelPosition(), size = camera.pixelSize();
    v.x = int(std::lround(pos.x));
    v.y = int(std::lround(pos.y));
    // At least one pixel, so the aspect ratio below never divides by zero.
    v.width = std::max(1, int(std::lround(size.x)));
    v.height = std::max(1, int(std::lround(size.y)));
    v.shownX = v.x;
    v.shownY = v.y;
    v.shownWidth = v.width;
    v.shownHeight = v.height;
    v.view = Mat4::view(v.eye, v.turn);
    v.projection = Mat4::perspective(camera.fieldOfView, float(v.width) / float(v.height), camera.nearClip,
                                     camera.farClip);
    v.viewProjection = v.projection * v.view;
    return v;
}

bool CameraView::project(engine::Vec3 world, engine::Vec2& screen, float* depth) const {
    float w = 0;
    engine::Vec3 clip = viewProjection.transformPoint(world, &w);
    // Points behind or very close to the camera are refused before the divide by w.
    if (w <= camera->nearClip * 0.5f) return false;
    // Maps -1..1 to the rectangle: 0.5 across a width of 800 at x = 0 lands on pixel 600.
    screen = {x + (clip.x / w * 0.5f + 0.5f) * width, y + (clip.y / w * 0.5f + 0.5f) * height};
    if (depth) *depth = w;
    return true;
}

std::vector<CameraView> visibleCameras(engine::World& world) {
    std::vector<CameraView> views;
    for (engine::Camera* c : engine::Camera::allByDepth(world)) views.push_back(viewOf(*c));
    std::vector<CameraView> shown;
    for (size_t i = 0; i < views.size(); ++i) {
        const CameraView& v = views[i];
        bool hidden = false;
        // Views are in depth order, so only later ones can cover this one.
        for (size_t j = i + 1; j < views.size() && !hidden; ++j) {
            const CameraView& o = views[j];
            // A camera that clears only depth leaves the picture beneath visible. One later view
            // must cover the whole rectangle by itself.
            hidden = o.camera->clear != engine::CameraClear::DepthOnly && o.x <= v.x && o.y <= v.y &&
                     o.x + o.width >= v.x + v.width && o.y + o.height >= v.y + v.height;
        }
        if (!hidden) shown.push_back(v);
    }
    return shown;
}

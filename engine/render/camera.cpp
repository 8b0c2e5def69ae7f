/*
 * Converts points between world space, the camera's viewport and screen pixels, and picks a
 * world's cameras. The perspective maths sits in viewportToWorldPoint and worldToViewportPoint,
 * which reverse each other away from the camera's own plane. The screen versions only shift and
 * scale by pixelPosition and pixelSize. Those read the Screen system on each call, so a resize
 * needs no refresh here.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/render/screen.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Camera) {
    type.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize)
        .field("clear", &Camera::clear)
        .field("backgroundColor", &Camera::backgroundColor);
}

namespace {
bool usable(const Camera& c) { return c.activeAndEnabled() && !c.gameObject().isDestroyed(); }
}  // namespace

Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (GameObject* o : world.scene().findAllWithTag("MainCamera")) {
        for (Camera* c : o->getComponents<Camera>()) {
            if (!usable(*c)) continue;
            if (o->name() == "Main Camera") return c;
            // Only the fallback: the scan goes on, since a later camera may have the preferred
            // name.
            if (!first) first = c;
        }
    }
    return first;
}

std::vector<Camera*> Camera::allByDepth(World& world) {
    std::vector<Camera*> out;
    for (Camera* c : world.scene().findObjectsOfType<Camera>())
        if (usable(*c)) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Vec2 Camera::screenSize() const {
    const Screen& s = world().system<Screen>();
    return {float(s.width), float(s.height)};
}

Vec2 Camera::pixelPosition() const {
    Vec2 s = screenSize();
    return {viewportPosition.x * s.x, viewportPosition.y * s.y};
}

Vec2 Camera::pixelSize() const {
    Vec2 s = screenSize();
    // A collapsed viewport would divide by zero below; one pixel keeps the maths finite.
    return {std::max(1.0f, viewportSize.x * s.x), std::max(1.0f, viewportSize.y * s.y)};
}

float Camera::aspect() const {
    Vec2 p = pixelSize();
    return p.x / p.y;
}

namespace {
float tanHalfFov(float fovDegrees) { return std::tan(fovDegrees * 0.5f * kDeg2Rad); }
}  // namespace

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    float t = tanHalfFov(fieldOfView);
    // At 60 degrees t is about 0.577, so on a 16:9 rectangle the viewport point (1, 0.5, 10) lands
    // about 10.26 units right, 0 up and 10 ahead.
    Vec3 local{(v.x * 2 - 1) * t * aspect() * v.z, (v.y * 2 - 1) * t * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::worldToViewportPoint(Vec3 w) const {
    Vec3 local = transform().rotation().inverse() * (w - transform().position());
    float z = local.z;
    // A point in the camera's own plane has no projection; nudge it off the plane.
    float zd = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    float t = tanHalfFov(fieldOfView);
    float nx = local.x / (zd * t * aspect());
    float ny = local.y / (zd * t);
    // Returns the true z, not the nudged one: behind the camera x and y come out mirrored, and the
    // negative z is how a caller can tell.
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, z};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    Vec2 p = pixelPosition(), size = pixelSize();
    return viewportToWorldPoint({(s.x - p.x) / size.x, (s.y - p.y) / size.y, s.z});
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec3 v = worldToViewportPoint(w);
    Vec2 p = pixelPosition(), size = pixelSize();
    return {p.x + v.x * size.x, p.y + v.y * size.y, v.z};
}

Ray Camera::screenPointToRay(Vec2 s) const {
    Vec3 nearPoint = screenToWorldPoint({s.x, s.y, nearClip});
    // Points at different depths under one pixel share a line through the camera, so this one
    // gives the direction. Depth 1 keeps the difference from shrinking with a tiny nearClip.
    Vec3 unit = screenToWorldPoint({s.x, s.y, 1});
    return Ray(nearPoint, unit - transform().position());
}

}  // namespace engine

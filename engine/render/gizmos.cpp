/*
 * Records debug shapes for others to read. Gizmos calls reach a recorder through gCapturing, which
 * is set while capture() runs the scene's pass, whereas Debug lines go straight to their world's
 * recorder at any time and are dropped in beginFrame().
 */
#include "engine/render/gizmos.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace engine {
namespace {
GizmoRecorder* gCapturing = nullptr;
}  // namespace

void Gizmos::drawLine(Vec3 from, Vec3 to) {
    if (auto r = GizmoRecorder::capturing()) r->addGizmo({GizmoShape::Kind::Line, from, to, 0, color});
}
void Gizmos::drawWireSphere(Vec3 center, float radius) {
    if (auto r = GizmoRecorder::capturing()) r->addGizmo({GizmoShape::Kind::WireSphere, center, {}, radius, color});
}
void Gizmos::drawSphere(Vec3 center, float radius) {
    if (auto r = GizmoRecorder::capturing()) r->addGizmo({GizmoShape::Kind::Sphere, center, {}, radius, color});
}
void Gizmos::drawWireCube(Vec3 center, Vec3 size) {
    if (auto r = GizmoRecorder::capturing()) r->addGizmo({GizmoShape::Kind::WireCube, center, size, 0, color});
}

void Debug::drawLine(World& world, Vec3 from, Vec3 to, Color color, float duration) {
    const Clock& c = world.clock();
    world.system<GizmoRecorder>().addLine({from, to, color, c.unscaledTime + std::max(0.0f, duration), c.frameCount});
}

void Debug::drawRay(World& world, Vec3 start, Vec3 direction, Color color, float duration) {
    drawLine(world, start, start + direction, color, duration);
}

GizmoRecorder* GizmoRecorder::capturing() { return gCapturing; }

void GizmoRecorder::beginFrame(World& world) {
    const Clock& c = world.clock();
    // Both tests must hold: a line of zero duration drawn in frame 8 has already run out, yet
    // stays through frame 8 and goes as frame 9 begins.
    std::erase_if(lines_, [&](const DebugLine& l) { return l.frame < c.frameCount && l.until <= c.unscaledTime; });
}

const std::vector<GizmoShape>& GizmoRecorder::capture(World& world) {
    gizmos_.clear();
    Gizmos::color = Color::white();
    // Remembers the recorder already capturing, so a pass started inside another hands recording
    // back when it ends.
    GizmoRecorder* outer = std::exchange(gCapturing, this);
    world.scene().runGizmos();
    gCapturing = outer;
    Gizmos::color = Color::white();
    return gizmos_;
}

void GizmoRecorder::addGizmo(GizmoShape s) { gizmos_.push_back(s); }
void GizmoRecorder::addLine(DebugLine l) { lines_.push_back(l); }

}  // namespace engine

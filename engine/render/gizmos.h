#pragma once
// Scene-view drawing for debugging. Gizmos are drawn by components'
// onGizmos during a gizmo pass (GizmoRecorder::capture); debug lines are
// drawn from any code and last their duration (at least the current frame).
// The headless runner reads both; the player draws them on a debug toggle.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/scene/system.h"

namespace engine {

class World;

struct GizmoShape {
    enum class Kind { Line, WireSphere, Sphere, WireCube };
    Kind kind = Kind::Line;
    Vec3 a;             // line start, or centre
    Vec3 b;             // line end, or cube size
    float radius = 0;   // spheres
    Color color = Color::white();
};

struct DebugLine {
    Vec3 from, to;
    Color color = Color::white();
    float until = 0;          // real time it lasts until
    unsigned long long frame = 0;  // frame it was drawn in: it shows at least then
};

// Draws into the gizmo pass that is running; outside a pass nothing is kept.
struct Gizmos {
    static inline Color color = Color::white();
    static void drawLine(Vec3 from, Vec3 to);
    static void drawWireSphere(Vec3 center, float radius);
    static void drawSphere(Vec3 center, float radius);
    static void drawWireCube(Vec3 center, Vec3 size);
};

// Debug lines of a world, kept by its GizmoRecorder.
struct Debug {
    static void drawLine(World& world, Vec3 from, Vec3 to, Color color = Color::white(), float duration = 0);
    static void drawRay(World& world, Vec3 start, Vec3 direction, Color color = Color::white(), float duration = 0);
};

class GizmoRecorder : public System {
public:
    int order() const override { return -10; }  // drop old lines before anything draws new ones
    void beginFrame(World& world) override;

    // Runs the scene's gizmo pass (Gizmos::color starts white) and returns what it drew.
    const std::vector<GizmoShape>& capture(World& world);
    const std::vector<GizmoShape>& gizmos() const { return gizmos_; }
    // Debug lines still showing.
    const std::vector<DebugLine>& debugLines() const { return lines_; }

    void addGizmo(GizmoShape s);
    void addLine(DebugLine l);
    // The recorder whose gizmo pass is running, or null.
    static GizmoRecorder* capturing();

private:
    std::vector<GizmoShape> gizmos_;
    std::vector<DebugLine> lines_;
};

}  // namespace engine

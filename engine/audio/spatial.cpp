#include "engine/audio/spatial.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
constexpr float kFarEar = 0.2f;        // gain left to the far ear of a source hard to one side
constexpr float kOpenCutoff = 20000;   // Hz, at and inside the minimum distance
constexpr float kClosedCutoff = 2500;  // Hz, the dullest a far sound gets
}  // namespace

Listener Listener::of(World& world) {
    Camera* camera = Camera::main(world);
    if (!camera) {
        auto all = Camera::allByDepth(world);
        if (!all.empty()) camera = all.back();
    }
    if (!camera) return {};
    const Transform& t = camera->transform();
    return {true, t.position(), t.right()};
}

Hearing hear(const Listener& ear, Vec3 source, Falloff falloff) {
    if (!ear.present) return {};
    Vec3 to = source - ear.position;
    float distance = to.magnitude();
    float near = std::max(0.01f, falloff.minDistance);
    float clamped = std::clamp(distance, near, std::max(near, falloff.maxDistance));
    float gain = near / clamped;

    float pan = distance > 1e-4f ? std::clamp(dot(to, ear.right) / distance, -1.0f, 1.0f) : 0.0f;
    Hearing h;
    h.left = gain * (pan > 0 ? 1 - pan * (1 - kFarEar) : 1);
    h.right = gain * (pan < 0 ? 1 + pan * (1 - kFarEar) : 1);
    if (clamped > near) h.cutoff = std::max(kClosedCutoff, kOpenCutoff * std::pow(gain, 0.7f));
    return h;
}

}  // namespace engine

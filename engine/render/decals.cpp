/*
 * Keeps decals in the order they were placed, so the front of the vector is the one to drop when
 * room runs out. Opacity is worked out from the time passed in, so showing() leaves out expired
 * decals even before endFrame() erases them.
 */
#include "engine/render/decals.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace engine {

float Decal::opacity(float now) const {
    float left = placedAt + life - now;
    if (left <= 0) return 0;
    // With a fade of 2, one second left gives 0.5.
    return std::clamp(left / std::max(fade, 1e-4f), 0.0f, 1.0f);
}

void DecalPool::setCapacity(size_t capacity) {
    capacity_ = capacity;
    if (decals_.size() > capacity_) decals_.erase(decals_.begin(), decals_.end() - std::ptrdiff_t(capacity_));
}

bool DecalPool::place(Decal decal, float now) {
    if (capacity_ == 0 || decal.normal.sqrMagnitude() < 1e-8f || !(decal.size > 0) || !(decal.life > 0)) return false;
    decal.normal = decal.normal.normalized();
    decal.placedAt = now;
    if (decals_.size() >= capacity_) decals_.erase(decals_.begin());
    decals_.push_back(std::move(decal));
    return true;
}

// The pointers go stale once the pool is changed.
std::vector<const Decal*> DecalPool::showing(float now) const {
    std::vector<const Decal*> out;
    for (const Decal& d : decals_)
        if (d.opacity(now) > 0) out.push_back(&d);
    return out;
}

void DecalPool::endFrame(World& world) {
    float now = world.clock().time;
    std::erase_if(decals_, [now](const Decal& d) { return d.opacity(now) <= 0; });
}

}  // namespace engine

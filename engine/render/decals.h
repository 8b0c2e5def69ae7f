#pragma once
// Marks laid on a surface where something struck it (bullet holes, splats): a
// flat square picture at a point, facing out of the surface. The engine keeps
// them in a fixed pool: each stays for its life, fades out over the last part
// of it, and when the pool is full the oldest gives way. The player draws
// what showing() returns; tests and the headless runner read the same.
//   engine::Decal hole;  hole.position = hit.point;  hole.normal = hit.normal;  hole.material = stoneHole;
//   world.system<engine::DecalPool>().place(hole, world.clock().time);
#include <cstddef>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/scene/system.h"

namespace engine {

struct Decal {
    Vec3 position;                // on the surface, world units
    Vec3 normal{0, 1, 0};         // out of the surface
    AssetRef<Material> material;  // picture and colour; none draws a plain white square
    float size = 0.3f;            // world units across
    float life = 10;              // seconds of game time it stays
    float fade = 2;               // the last seconds of its life, over which it fades out
    float placedAt = 0;           // game time, set by place()

    // 1 until the fade begins, then down to 0 when its life ends.
    float opacity(float now) const;
};

class DecalPool : public System {
public:
    static constexpr size_t kDefaultCapacity = 48;

    // Fewer than are showing drops the oldest.
    void setCapacity(size_t capacity);
    size_t capacity() const { return capacity_; }

    // Lays a decal at game time `now`. A decal without a surface direction,
    // size or life is not laid (false).
    bool place(Decal decal, float now);

    // Oldest first, with the ones whose life is over at `now` left out.
    std::vector<const Decal*> showing(float now) const;
    const std::vector<Decal>& all() const { return decals_; }
    void clear() { decals_.clear(); }

    void endFrame(World& world) override;  // lets the expired go
    void sceneUnloading(World&) override { decals_.clear(); }

private:
    std::vector<Decal> decals_;  // oldest first
    size_t capacity_ = kDefaultCapacity;
};

}  // namespace engine

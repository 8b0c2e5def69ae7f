#include "game/effects/impact_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/quat.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/combat_events.h"

LONGSHOT_REGISTER_COMPONENT(Impact_Effects) {
    type.field("Hit_Blood", &Impact_Effects::Hit_Blood)
        .field("Decals", &Impact_Effects::Decals)
        .field("Stone_Hole", &Impact_Effects::Stone_Hole)
        .field("Metal_Hole", &Impact_Effects::Metal_Hole)
        .field("Blood_Splat", &Impact_Effects::Blood_Splat)
        .field("Hole_Size", &Impact_Effects::Hole_Size)
        .field("Splat_Size", &Impact_Effects::Splat_Size)
        .field("Splat_Reach", &Impact_Effects::Splat_Reach)
        .field("Decal_Time", &Impact_Effects::Decal_Time)
        .field("Decal_Fade", &Impact_Effects::Decal_Fade);
}

namespace {
constexpr float kLift = 0.02f;  // off the surface, so the decal does not flicker into it

bool isStone(const std::string& tag) { return tag == "Ground" || tag == "Building"; }
}  // namespace

void Impact_Effects::onLevelStart() {
    age_.assign(Decals.size(), -1);
    next_ = 0;
    for (auto& decal : Decals)
        if (decal) decal->gameObject().setActive(false);
}

void Impact_Effects::onLateTick() {
    if (age_.size() != Decals.size()) age_.assign(Decals.size(), -1);
    fade(world().clock().deltaTime);
    for (const CombatEvents::Shot& shot : world().system<CombatEvents>().shots) {
        if (!shot.impact) continue;
        if (shot.where != ShotLanded::Scenery) {
            bleed(shot.point, shot.normal);
        } else if (isStone(shot.surface)) {
            place(shot.point, shot.normal, Stone_Hole, Hole_Size);
        } else if (shot.surface == "Car") {
            place(shot.point, shot.normal, Metal_Hole, Hole_Size);
        }
    }
}

// The burst comes back out of the wound toward the shooter; what went through
// splashes the stone behind.
void Impact_Effects::bleed(engine::Vec3 point, engine::Vec3 normal) {
    if (Hit_Blood) {
        Hit_Blood->transform().setPosition(point);
        Hit_Blood->transform().setRotation(engine::Quat::lookRotation(normal));
        Hit_Blood->play();
    }
    engine::RayHit behind;
    engine::Vec3 through = normal * -1.0f;
    if (!world().system<engine::PhysicsWorld>().castRay(point + through * 0.5f, through, behind, Splat_Reach)) return;
    if (isStone(behind.gameObject().tag())) place(behind.point, behind.normal, Blood_Splat, Splat_Size);
}

void Impact_Effects::place(engine::Vec3 point, engine::Vec3 normal, const engine::AssetRef<engine::Material>& look,
                           float size) {
    if (Decals.empty() || normal.sqrMagnitude() < 1e-6f) return;
    next_ %= Decals.size();
    engine::MeshRenderer* decal = Decals[next_].get();
    age_[next_] = 0;
    next_ += 1;
    if (!decal) return;
    engine::Transform& t = decal->transform();
    normal = normal.normalized();
    // The quad faces away from its forward axis, so forward goes into the surface.
    engine::Vec3 up = std::abs(normal.y) > 0.9f ? engine::Vec3::forward() : engine::Vec3::up();
    t.setPosition(point + normal * kLift);
    t.setRotation(engine::Quat::lookRotation(normal * -1.0f, up));
    t.setLocalScale({size, size, 1});
    decal->material = look;
    decal->color.a = 1;
    decal->gameObject().setActive(true);
}

void Impact_Effects::fade(float dt) {
    for (size_t i = 0; i < Decals.size(); ++i) {
        if (age_[i] < 0 || !Decals[i]) continue;
        age_[i] += dt;
        float left = Decal_Time - age_[i];
        Decals[i]->color.a = std::clamp(left / std::max(Decal_Fade, 0.001f), 0.0f, 1.0f);
        if (left <= 0) {
            age_[i] = -1;
            Decals[i]->gameObject().setActive(false);
        }
    }
}

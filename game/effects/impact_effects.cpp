/*
 * Each late tick walks the frame's shots and gives those with an impact a sound and, where the
 * surface takes one, a mark. Body hits go to `bleed`, which may also splash a surface behind;
 * scenery hits get a hole chosen by the collider's tag. Holes and splats both pass through `place`
 * into the world's decal pool, which level start empties and resizes. One blood effect and a ring
 * of sound sources are reused from hit to hit, so an impact spawns no object.
 */
#include "game/effects/impact_effects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/math/quat.h"
#include "engine/physics/physics_world.h"
#include "engine/render/decals.h"
#include "engine/render/particles.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/core/combat_events.h"
#include "game/core/prefs_keys.h"

LONGSHOT_REGISTER_COMPONENT(Impact_Effects) {
    type.field("Hit_Blood", &Impact_Effects::Hit_Blood)
        .field("Stone_Hole", &Impact_Effects::Stone_Hole)
        .field("Metal_Hole", &Impact_Effects::Metal_Hole)
        .field("Blood_Splat", &Impact_Effects::Blood_Splat)
        .field("Hole_Size", &Impact_Effects::Hole_Size)
        .field("Splat_Size", &Impact_Effects::Splat_Size)
        .field("Splat_Reach", &Impact_Effects::Splat_Reach)
        .field("Decal_Time", &Impact_Effects::Decal_Time)
        .field("Decal_Fade", &Impact_Effects::Decal_Fade)
        .field("Pool_Size", &Impact_Effects::Pool_Size)
        .field("Impact_Sounds", &Impact_Effects::Impact_Sounds)
        .field("Flesh_Sound", &Impact_Effects::Flesh_Sound)
        .field("Metal_Sound", &Impact_Effects::Metal_Sound)
        .field("Wood_Sound", &Impact_Effects::Wood_Sound)
        .field("Stone_Sound", &Impact_Effects::Stone_Sound);
}

namespace {
// Decides both where stone holes go and where blood splats can land, so a tag added here gains
// both.
bool isStone(const std::string& tag) { return tag == "Ground" || tag == "Building"; }
}  // namespace

// Each level starts with clean walls.
void Impact_Effects::onLevelStart() {
    auto& decals = world().system<engine::DecalPool>();
    decals.clear();
    // A negative `Pool_Size` would turn into a huge number as `size_t`, so it is raised to 0
    // first.
    decals.setCapacity(size_t(std::max(Pool_Size, 0)));
}

void Impact_Effects::onLateTick() {
    for (const CombatEvents::Shot& shot : world().system<CombatEvents>().shots) {
        if (!shot.impact) continue;
        sound(shot.point, soundOf(shot.surface, shot.where));
        // The tag chooses a mark only for scenery. Scenery that is neither stone nor "Car", such
        // as "TNT_Bomb_Box", is heard but gets no hole.
        if (shot.where != ShotLanded::Scenery) {
            bleed(shot.point, shot.normal);
        } else if (isStone(shot.surface)) {
            place(shot.point, shot.normal, Stone_Hole, Hole_Size);
        } else if (shot.surface == "Car") {
            place(shot.point, shot.normal, Metal_Hole, Hole_Size);
        }
    }
}

// The explosive box is a wooden crate; ground, buildings and anything else
// the rifle can strike answer as stone and dust.
const engine::AssetRef<engine::AudioClip>& Impact_Effects::soundOf(const std::string& surface, ShotLanded where) const {
    if (where != ShotLanded::Scenery) return Flesh_Sound;
    if (surface == "Car") return Metal_Sound;
    if (surface == "TNT_Bomb_Box") return Wood_Sound;
    return Stone_Sound;
}

void Impact_Effects::sound(engine::Vec3 point, const engine::AssetRef<engine::AudioClip>& clip) {
    // The empty test must come before the modulo below, which would otherwise divide by zero. The
    // sound switch is asked at each impact.
    if (Impact_Sounds.empty() || !clip || !keys::isOn(world(), keys::Sound)) return;
    // Wrapping before use keeps the index in range even if the list has become shorter. With 3
    // sources the turns run 0, 1, 2, and then 3 wraps to 0.
    nextSound_ %= Impact_Sounds.count();
    engine::AudioSource* source = Impact_Sounds[nextSound_++].get();
    // The turn is already used up here, so an unset entry costs one silent impact and the next one
    // moves on to another source.
    if (!source) return;
    source->transform().setPosition(point);
    source->clip = clip;
    source->play();
}

// The burst comes back out of the wound toward the shooter; what went through
// splashes the stone behind.
void Impact_Effects::bleed(engine::Vec3 point, engine::Vec3 normal) {
    // The single burst is moved to each new wound; without one set, the splat behind is still
    // tried.
    if (Hit_Blood) {
        Hit_Blood->transform().setPosition(point);
        Hit_Blood->transform().setRotation(engine::Quat::lookRotation(normal));
        Hit_Blood->play();
    }
    engine::RayHit behind;
    engine::Vec3 through = normal * -1.0f;
    // The ray starts half a unit in, past the face that was struck, so with a `Splat_Reach` of 3
    // it ends 3.5 units behind the wound. It follows the reversed surface normal, not the bullet's
    // path, so a slanting shot still splashes straight behind the struck face.
    if (!world().system<engine::PhysicsWorld>().castRay(point + through * 0.5f, through, behind, Splat_Reach)) return;
    // The one surface the ray reports decides: if that is a car, no splat is laid, even with a
    // wall beyond it.
    if (isStone(behind.gameObject().tag())) place(behind.point, behind.normal, Blood_Splat, Splat_Size);
}

void Impact_Effects::place(engine::Vec3 point, engine::Vec3 normal, const engine::AssetRef<engine::Material>& look,
                           float size) {
    engine::Decal mark;
    mark.position = point;
    mark.normal = normal;
    mark.material = look;
    mark.size = size;
    // The fade is part of the life, not added to it: with 10 and 2 the mark stays at full strength
    // for 8 seconds and fades over the last 2.
    mark.life = Decal_Time;
    mark.fade = Decal_Fade;
    world().system<engine::DecalPool>().place(std::move(mark), world().clock().time);
}

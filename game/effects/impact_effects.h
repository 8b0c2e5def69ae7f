#pragma once
// Where the player's shot struck, seen in the world: a blood burst on the body
// part that was hit (with a splat on the wall or ground just behind it), and a
// bullet hole on scenery. Holes and splats are the engine's decals, laid flat
// on the struck surface; each stays a while and fades, and beyond `Pool_Size`
// the oldest gives way. It reads the frame's combat events and changes no rule
// of the game.
//
// Each impact is heard too, as the struck surface sounds (flesh, metal, wood,
// stone), from where it struck: a few placed sources take turns, so quick
// shots do not cut each other off. Only while the sound switch is on.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/combat_events.h"

namespace engine {
class AudioSource;
class ParticleEffect;
}  // namespace engine

class Impact_Effects : public engine::Component {
public:
    engine::Ref<engine::ParticleEffect> Hit_Blood;
    engine::AssetRef<engine::Material> Stone_Hole, Metal_Hole, Blood_Splat;

    float Hole_Size = 0.35f;    // world units across
    float Splat_Size = 1.2f;
    float Splat_Reach = 3;      // how far behind a hit body part a splat can land
    float Decal_Time = 10;      // seconds of game time a decal stays
    float Decal_Fade = 2;       // the last seconds of that, over which it fades
    int Pool_Size = 12;         // decals showing at once

    engine::List<engine::Ref<engine::AudioSource>> Impact_Sounds;  // placed sources, used in turn
    engine::AssetRef<engine::AudioClip> Flesh_Sound, Metal_Sound, Wood_Sound, Stone_Sound;

    // The sound of a shot striking a collider with this tag.
    const engine::AssetRef<engine::AudioClip>& soundOf(const std::string& surface, ShotLanded where) const;

    void onLevelStart() override;
    void onLateTick() override;

private:
    void bleed(engine::Vec3 point, engine::Vec3 normal);
    void sound(engine::Vec3 point, const engine::AssetRef<engine::AudioClip>& clip);
    void place(engine::Vec3 point, engine::Vec3 normal, const engine::AssetRef<engine::Material>& look, float size);

    int nextSound_ = 0;
};

#pragma once
// Particle effects. An effect emits one burst description over its duration
// at its transform. The particles are worked out here, once, from the play's
// start time and the burst values (particles()); the player draws exactly
// those as sprites. Every play is recorded for tests and the headless runner.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/record.h"
#include "engine/scene/system.h"

namespace engine {

struct ParticleBurst : Record {
    int count = 20;
    Color color = Color::white();
    float size = 0.2f;      // world units
    float speed = 5;        // world units per second
    float lifetime = 1;     // seconds of game time
    float spread = 30;      // cone half-angle around the forward axis, degrees (180: all around)
    float gravity = 0;      // times the world's gravity, pulling down
    // Looks: a sprite or sprite sheet (none: a soft round dot), colour and size over life, blending.
    AssetRef<Picture> picture;
    int columns = 1, rows = 1;  // the sheet's frames, left to right, top to bottom
    float frameRate = 0;        // frames per second; 0 spreads the sheet over the life
    Color endColor{1, 1, 1, 0};
    bool fadeToEndColor = false;  // set with endColor; otherwise only the alpha fades out
    float endSize = -1;         // world units at the end of life; below 0 keeps `size`
    bool additive = false;      // added light (fire, sparks) rather than laid over
};

// One particle as drawn now.
struct Particle {
    Vec3 position;
    float size = 0;
    Color color;  // alpha fades to 0 over the particle's life
    int frame = 0;  // of the sprite sheet
};

class ParticleEffect : public Component {
public:
    float duration = 1;  // seconds of game time the effect emits
    bool loop = false;
    bool playOnAwake = false;  // plays whenever its object becomes active
    ParticleBurst burst;

    // Starts from the beginning, at the current transform, with the effects
    // on child objects. Does nothing while the object is inactive in the hierarchy.
    void play();
    // Ends at once (the particles vanish), children included.
    void stop();
    // True from Play until the last particle dies (duration + lifetime) or
    // for ever when looping, until Stop or deactivation.
    bool isPlaying() const;
    // True while it still emits (within duration, or looping).
    bool isEmitting() const;
    // The particles alive now: a burst of `count` at Play and, when looping,
    // another every `duration`. They fly from the effect's current transform
    // (they move with it) in a cone of `spread` around its forward axis, the
    // same directions every time.
    std::vector<Particle> particles() const;
    // Game time of the last Play; negative when it never played.
    float startTime() const { return startTime_; }

    void onEnable() override;
    void onDisable() override;

private:
    void start(bool record);
    float startTime_ = -1;
    bool playing_ = false;
};

struct ParticlePlay {
    std::string effect;  // path of the effect's object
    float time = 0;      // game time
    Vec3 position;
};

// Keeps the record of plays and the list of playing effects for the player.
class ParticleSystem : public System {
public:
    // Kept until taken; beyond this many the oldest are dropped.
    static constexpr size_t kMaxRecords = 100000;

    const std::vector<ParticlePlay>& plays() const { return plays_; }
    // The plays since the last call, oldest first.
    std::vector<ParticlePlay> takePlays();

    // Effects playing now, for drawing.
    std::vector<ParticleEffect*> playing() const;

    void endFrame(World&) override;
    void sceneUnloading(World&) override { active_.clear(); }

    void recordPlay(ParticlePlay p);
    void addPlaying(ParticleEffect& e);

private:
    std::vector<ParticlePlay> plays_;
    std::vector<std::weak_ptr<Component>> active_;
};

}  // namespace engine

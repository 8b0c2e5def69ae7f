/*
 * Plays particle effects without storing any particles: a play only notes its start time, and the
 * particles alive now are computed afresh from the game clock, the burst values and a fixed hash
 * of each particle's index. Starting an effect also starts those below it and enters each in the
 * world's ParticleSystem. That system holds them weakly, lists the ones still playing for drawing
 * and drops the finished ones at the end of the frame.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/scalar.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

LONGSHOT_REGISTER_RECORD(ParticleBurst) {
    type.field("count", &ParticleBurst::count)
        .field("color", &ParticleBurst::color)
        .field("size", &ParticleBurst::size)
        .field("speed", &ParticleBurst::speed)
        .field("lifetime", &ParticleBurst::lifetime)
        .field("spread", &ParticleBurst::spread)
        .field("gravity", &ParticleBurst::gravity)
        .field("picture", &ParticleBurst::picture)
        .field("columns", &ParticleBurst::columns)
        .field("rows", &ParticleBurst::rows)
        .field("frameRate", &ParticleBurst::frameRate)
        .field("endColor", &ParticleBurst::endColor)
        .field("fadeToEndColor", &ParticleBurst::fadeToEndColor)
        .field("endSize", &ParticleBurst::endSize)
        .field("additive", &ParticleBurst::additive);
}

LONGSHOT_REGISTER_COMPONENT(ParticleEffect) {
    type.field("duration", &ParticleEffect::duration)
        .field("loop", &ParticleEffect::loop)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("burst", &ParticleEffect::burst)
        .op("Play", &ParticleEffect::play)
        .op("Stop", &ParticleEffect::stop);
}

namespace {
// This effect first, then those on its descendants.
std::vector<ParticleEffect*> withChildren(ParticleEffect& e) {
    std::vector<ParticleEffect*> out{&e};
    for (ParticleEffect* c : e.gameObject().getComponentsInChildren<ParticleEffect>())
        if (c != &e) out.push_back(c);
    return out;
}
}  // namespace

void ParticleEffect::play() {
    if (!gameObject().activeInTree()) return;
    // Only the effect that play() was called on is recorded, so a tree of effects leaves one
    // record.
    for (ParticleEffect* e : withChildren(*this)) e->start(e == this);
}

void ParticleEffect::start(bool record) {
    World& w = world();
    startTime_ = w.clock().time;
    playing_ = true;
    auto& system = w.system<ParticleSystem>();
    system.addPlaying(*this);
    if (record) system.recordPlay({gameObject().path(), startTime_, transform().position()});
}

void ParticleEffect::stop() {
    // The effects stay in the system's list for now; playing() skips them and endFrame() removes
    // them.
    for (ParticleEffect* e : withChildren(*this)) e->playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    // With duration 2 and lifetime 1, an effect that does not loop counts as playing for 3 seconds
    // and as emitting for 2.
    return playing_ && (loop || world().clock().time - startTime_ < duration + burst.lifetime);
}

bool ParticleEffect::isEmitting() const {
    return playing_ && (loop || world().clock().time - startTime_ < duration);
}

namespace {
// A fixed scatter per particle index: two numbers in [0, 1).
float scatter(uint32_t i, uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the same index and salt give the same number on
    // every run.
    uint32_t h = i * 0x9E3779B9u ^ salt * 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24, still below 1.
    return float(h >> 8) / float(1u << 24);
}
constexpr float kGravity = 9.81f;
}  // namespace

std::vector<Particle> ParticleEffect::particles() const {
    std::vector<Particle> out;
    if (!isPlaying() || burst.count <= 0 || burst.lifetime <= 0) return out;
    float elapsed = world().clock().time - startTime_;
    // Bursts still alive: those started within the last lifetime.
    int last = 0, first = 0;
    if (loop && duration > 0) {
        // With duration 1, lifetime 2.5 and 4.2 seconds elapsed, last is 4 and first is floor(1.7)
        // + 1 = 2: bursts 2, 3 and 4 are alive, aged 2.2, 1.2 and 0.2.
        last = int(std::floor(elapsed / duration));
        first = std::max(0, int(std::floor((elapsed - burst.lifetime) / duration)) + 1);
    }
    Vec3 origin = transform().position();
    Quat rotation = transform().rotation();
    float cosSpread = std::cos(std::clamp(burst.spread, 0.0f, 180.0f) * kDeg2Rad);
    for (int k = first; k <= last; ++k) {
        float age = elapsed - float(k) * duration;
        // A single burst can be dead while the effect still counts as playing. The check also
        // keeps life in [0, 1).
        if (age < 0 || age >= burst.lifetime) continue;
        float life = age / burst.lifetime;
        for (int i = 0; i < burst.count; ++i) {
            // Spacing the cosine evenly, not the angle, spreads the directions evenly over the
            // cone instead of crowding them at its axis. A spread of 180 gives cosines from 1 down
            // to -1, the whole sphere.
            float cosT = 1 - scatter(uint32_t(i), 1) * (1 - cosSpread);
            // Rounding could push the difference just below 0, and the root would then be NaN.
            float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
            float phi = scatter(uint32_t(i), 2) * 360.0f * kDeg2Rad;
            Vec3 dir = rotation * Vec3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
            // Added after the rotation, so particles fall along the world's down however the
            // effect is turned.
            Vec3 fall = Vec3::down() * (0.5f * kGravity * burst.gravity * age * age);
            Color c = burst.color;
            if (burst.fadeToEndColor) c = lerp(burst.color, burst.endColor, life);
            else c.a *= 1 - life;
            float size = burst.endSize >= 0 ? burst.size + (burst.endSize - burst.size) * life : burst.size;
            int frames = std::max(1, burst.columns) * std::max(1, burst.rows);
            // At 10 frames per second an 8-frame sheet wraps: age 1 shows frame 10 % 8 = 2.
            // Without a rate, life 0.6 over 4 frames shows int(2.4) = 2, and the min keeps the
            // index on the sheet.
            int frame = burst.frameRate > 0 ? int(age * burst.frameRate) % frames : std::min(frames - 1, int(life * float(frames)));
            out.push_back({origin + dir * (burst.speed * age) + fall, size, c, frame});
        }
    }
    return out;
}

void ParticleEffect::onEnable() {
    if (playOnAwake) play();
}

void ParticleEffect::onDisable() { playing_ = false; }

std::vector<ParticlePlay> ParticleSystem::takePlays() { return std::exchange(plays_, {}); }

void ParticleSystem::recordPlay(ParticlePlay p) {
    // Dropping half at once means the costly shift of the remaining records happens once in many
    // plays, not at each one past the limit.
    if (plays_.size() >= kMaxRecords) plays_.erase(plays_.begin(), plays_.begin() + plays_.size() / 2);
    plays_.push_back(std::move(p));
}

void ParticleSystem::addPlaying(ParticleEffect& e) {
    // An effect played again while listed must not be listed, and so drawn, twice.
    for (auto& w : active_)
        if (w.lock().get() == &e) return;
    active_.push_back(e.weak_from_this());
}

std::vector<ParticleEffect*> ParticleSystem::playing() const {
    std::vector<ParticleEffect*> out;
    // The cast holds because addPlaying() is what fills the list, and it takes only effects. The
    // lock ends with each pass, so the returned pointers do not keep their effects alive.
    for (auto& w : active_)
        if (auto c = w.lock())
            if (auto e = static_cast<ParticleEffect*>(c.get()); e->isPlaying()) out.push_back(e);
    return out;
}

void ParticleSystem::endFrame(World&) {
    std::erase_if(active_, [](const std::weak_ptr<Component>& w) {
        auto c = w.lock();
        return !c || !static_cast<ParticleEffect*>(c.get())->isPlaying();
    });
}

}  // namespace engine

#include "engine/render/particles.h"

#include <algorithm>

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
        .field("gravity", &ParticleBurst::gravity);
}

LONGSHOT_REGISTER_COMPONENT(ParticleEffect) {
    type.field("duration", &ParticleEffect::duration)
        .field("loop", &ParticleEffect::loop)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("burst", &ParticleEffect::burst)
        .op("Play", &ParticleEffect::Play)
        .op("Stop", &ParticleEffect::Stop);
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

void ParticleEffect::Play() {
    if (!gameObject().activeInHierarchy()) return;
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

void ParticleEffect::Stop() {
    for (ParticleEffect* e : withChildren(*this)) e->playing_ = false;
}

bool ParticleEffect::isPlaying() const {
    return playing_ && (loop || world().clock().time - startTime_ < duration + burst.lifetime);
}

bool ParticleEffect::isEmitting() const {
    return playing_ && (loop || world().clock().time - startTime_ < duration);
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() { playing_ = false; }

std::vector<ParticlePlay> ParticleSystem::takePlays() { return std::exchange(plays_, {}); }

void ParticleSystem::recordPlay(ParticlePlay p) {
    if (plays_.size() >= kMaxRecords) plays_.erase(plays_.begin(), plays_.begin() + plays_.size() / 2);
    plays_.push_back(std::move(p));
}

void ParticleSystem::addPlaying(ParticleEffect& e) {
    for (auto& w : active_)
        if (w.lock().get() == &e) return;
    active_.push_back(e.weak_from_this());
}

std::vector<ParticleEffect*> ParticleSystem::playing() const {
    std::vector<ParticleEffect*> out;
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

/*
 * Drives a frame through the scene, the scheduler and the engine systems in a fixed order. step()
 * sets the clocks, then runs the system hooks around the fixed steps, start pass, updates, delayed
 * calls and late updates, and finally removes destroyed objects and performs a requested scene
 * load. Systems are owned by a map keyed by type, while a second list of raw pointers gives their
 * running order, so both must change together.
 */
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {
World::World() : scene_(std::make_unique<Scene>(*this)) {}

World::~World() {
    // Routine frames point at their components: they go first, then the
    // components, before the systems they may use.
    scheduler_.clear();
    scene_.reset();
    ordered_.clear();
    systems_.clear();
}

void World::addSystem(std::type_index key, std::unique_ptr<System> s) {
    System* raw = s.get();
    if (auto it = systems_.find(key); it != systems_.end()) {
        // The old pointer has to leave the running order before the assignment below destroys its
        // system.
        std::erase(ordered_, it->second.get());
        it->second = std::move(s);
    } else {
        systems_.emplace(key, std::move(s));
    }
    ordered_.push_back(raw);
    // The sort is stable, so systems of equal order run in the order they were added.
    std::stable_sort(ordered_.begin(), ordered_.end(), [](System* a, System* b) { return a->order() < b->order(); });
}

void World::runFixedSteps() {
    // Capping the real frame time limits how many steps a long stall can cause.
    float frameGameTime = std::min(clock_.unscaledDeltaTime, clock_.maximumDeltaTime) * clock_.rate();
    accumulator_ += frameGameTime;
    float frameDelta = clock_.deltaTime;
    clock_.inFixedStep = true;
    // A tiny tolerance keeps float drift from skipping a step at exact multiples.
    while (clock_.fixedDeltaTime > 0 && accumulator_ + 1e-6f >= clock_.fixedDeltaTime) {
        accumulator_ -= clock_.fixedDeltaTime;
        clock_.deltaTime = clock_.fixedDeltaTime;
        clock_.fixedTimeSum += clock_.fixedDeltaTime;
        clock_.fixedTime = float(clock_.fixedTimeSum);
        scene_->runFixedUpdate();
        for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->fixedStep(*this, clock_.fixedDeltaTime);
        scene_->deliverCollisions();
    }
    clock_.inFixedStep = false;
    // Component ticks see the fixed step as deltaTime during the loop, so the frame's own value is
    // put back for the updates.
    clock_.deltaTime = frameDelta;
}

void World::step(float realDt) {
    realDt = std::max(0.0f, realDt);
    clock_.unscaledDeltaTime = realDt;
    clock_.deltaTime = realDt * clock_.rate();
    clock_.unscaledTimeSum += realDt;
    clock_.timeSum += clock_.deltaTime;
    clock_.unscaledTime = float(clock_.unscaledTimeSum);
    clock_.time = float(clock_.timeSum);
    ++clock_.frameCount;

    // Systems may be added during the frame; index loops keep that safe.
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->beginFrame(*this);
    runFixedSteps();
    scene_->runStartPass();
    scene_->runUpdate();
    scheduler_.run(clock_.time);
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->afterUpdate(*this, clock_.deltaTime);
    scene_->runLateUpdate();
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->endFrame(*this);
    scene_->flushDestroyed();

    if (hasPendingScene_) {
        hasPendingScene_ = false;
        loadSceneNow(pendingScene_);
    }
}

void World::run(int frames, float realDt) {
    for (int i = 0; i < frames; ++i) step(realDt);
}

// Only remembers the name; a later request in the same frame replaces an earlier one.
void World::loadScene(std::string name) {
    pendingScene_ = std::move(name);
    hasPendingScene_ = true;
}

void World::loadSceneNow(const std::string& name) {
    // Without a builder the current scene stays loaded and keeps its name.
    if (!sceneBuilder_) {
        log::error("cannot load scene '{}': no scene builder installed", name);
        return;
    }
    // Systems are told while the old objects still exist, so they can let go of them before the
    // clear.
    for (size_t i = 0; i < ordered_.size(); ++i) ordered_[i]->sceneUnloading(*this);
    scene_->clear();
    resources_.clearCache();
    scheduler_.purgeExpired();
    sceneName_ = name;
    sceneBuilder_(*this, name);
}

}  // namespace engine

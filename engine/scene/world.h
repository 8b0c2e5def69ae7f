#pragma once
// The running game: scene, clocks, scheduler, random source, engine systems,
// and the frame that drives them all. Tests and the headless runner step it
// with a fixed frame time; the player with the real one.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/math/random.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/system.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace engine {

class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Scene& scene() { return *scene_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    Resources& resources() { return resources_; }

    // The engine system of type S, created on first use as S(World&) or S().
    template <class S>
    S& system() {
        if (auto p = findSystem<S>()) return *p;
        std::unique_ptr<S> s;
        if constexpr (std::is_constructible_v<S, World&>) s = std::make_unique<S>(*this);
        else s = std::make_unique<S>();
        S& ref = *s;
        addSystem(typeid(S), std::move(s));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        auto it = systems_.find(typeid(S));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    // Installs a system under the type key K (for example a backend behind an interface).
    template <class K>
    void installSystem(std::unique_ptr<K> s) { addSystem(typeid(K), std::move(s)); }

    // One frame of `realDt` real seconds.
    void step(float realDt);
    void run(int frames, float realDt);

    // Loads a scene at the end of the current frame.
    void loadScene(std::string name);
    // Loads a scene now (outside a frame): clears the scene and builds the new one.
    void loadSceneNow(const std::string& name);
    using SceneBuilder = std::function<void(World&, const std::string& name)>;
    void setSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
    const std::string& sceneName() const { return sceneName_; }

private:
    void addSystem(std::type_index key, std::unique_ptr<System> s);
    void runFixedSteps();

    Clock clock_;
    Scheduler scheduler_;
    Random random_;
    Resources resources_;
    std::unique_ptr<Scene> scene_;
    std::map<std::type_index, std::unique_ptr<System>> systems_;
    std::vector<System*> ordered_;
    float accumulator_ = 0;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    std::string sceneName_;
    SceneBuilder sceneBuilder_;
};

}  // namespace engine

#pragma once
// What the renderer draws, kept by the engine as components come and go:
// the enabled mesh renderers and lights on active objects. The player (and
// the browser build) read it each frame instead of searching the scene.
//   for (MeshRenderer* r : world.system<RenderList>().meshes()) ...
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/system.h"

namespace engine {

class Component;
class Light;
class MeshRenderer;

class RenderList : public System {
public:
    // Those enabled now, in the order they were enabled.
    const std::vector<MeshRenderer*>& meshes();
    const std::vector<Light*>& lights();

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Light& l);
    void remove(Light& l);
    void sceneUnloading(World&) override;

private:
    // Weak, so a component destroyed without being disabled drops out by
    // itself. Adding and removing cost the same however many are listed (a
    // level start enables thousands): an entry counts while it is its
    // component's latest, and view() drops the others.
    template <class T>
    struct Members {
        struct Entry {
            std::weak_ptr<Component> component;
            uint64_t serial;
        };
        std::vector<Entry> all;
        std::unordered_map<const Component*, uint64_t> latest;  // the members now
        uint64_t serials = 0;
        std::vector<T*> live;  // rebuilt by view()
        void add(T& c);
        void remove(T& c);
        const std::vector<T*>& view();
        void clear();
    };
    Members<MeshRenderer> meshes_;
    Members<Light> lights_;
};

}  // namespace engine

#pragma once
// What the renderer draws, kept by the engine as components come and go:
// the enabled mesh renderers and lights on active objects. The player (and
// the browser build) read it each frame instead of searching the scene.
//   for (MeshRenderer* r : world.system<RenderList>().meshes()) ...
#include <vector>

#include "engine/scene/roster.h"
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
    Roster<MeshRenderer> meshes_;
    Roster<Light> lights_;
};

}  // namespace engine

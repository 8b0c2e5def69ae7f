/*
 * Keeps one roster of mesh renderers and one of lights, which components join and leave through
 * add and remove. Both are emptied when a scene unloads, so its components are not listed
 * afterwards.
 */
#include "engine/render/render_list.h"

#include <algorithm>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

void RenderList::add(MeshRenderer& r) { meshes_.add(r); }
void RenderList::remove(MeshRenderer& r) { meshes_.remove(r); }
void RenderList::add(Light& l) { lights_.add(l); }
void RenderList::remove(Light& l) { lights_.remove(l); }

const std::vector<MeshRenderer*>& RenderList::meshes() { return meshes_.members(); }
const std::vector<Light*>& RenderList::lights() { return lights_.members(); }

void RenderList::sceneUnloading(World&) {
    meshes_.clear();
    lights_.clear();
}

}  // namespace engine

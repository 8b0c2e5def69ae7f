#include "engine/render/render_list.h"

#include <algorithm>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

template <class T>
void RenderList::Members<T>::add(T& c) {
    remove(c);
    all.push_back(c.weak_from_this());
}

template <class T>
void RenderList::Members<T>::remove(T& c) {
    std::erase_if(all, [&c](const std::weak_ptr<Component>& w) {
        auto p = w.lock();
        return !p || p.get() == &c;
    });
}

template <class T>
const std::vector<T*>& RenderList::Members<T>::view() {
    live.clear();
    std::erase_if(all, [](const std::weak_ptr<Component>& w) { return w.expired(); });
    for (auto& w : all) live.push_back(static_cast<T*>(w.lock().get()));
    return live;
}

void RenderList::add(MeshRenderer& r) { meshes_.add(r); }
void RenderList::remove(MeshRenderer& r) { meshes_.remove(r); }
void RenderList::add(Light& l) { lights_.add(l); }
void RenderList::remove(Light& l) { lights_.remove(l); }

const std::vector<MeshRenderer*>& RenderList::meshes() { return meshes_.view(); }
const std::vector<Light*>& RenderList::lights() { return lights_.view(); }

void RenderList::sceneUnloading(World&) {
    meshes_.all.clear();
    lights_.all.clear();
}

}  // namespace engine

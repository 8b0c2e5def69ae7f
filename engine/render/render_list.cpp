#include "engine/render/render_list.h"

#include <algorithm>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Adding one already listed moves it to the end, as enabling it again would.
template <class T>
void RenderList::Members<T>::add(T& c) {
    latest[&c] = ++serials;
    all.push_back({c.weak_from_this(), serials});
}

template <class T>
void RenderList::Members<T>::remove(T& c) {
    latest.erase(&c);
}

template <class T>
const std::vector<T*>& RenderList::Members<T>::view() {
    live.clear();
    std::erase_if(all, [this](const Entry& e) {
        auto p = e.component.lock();
        auto it = p ? latest.find(p.get()) : latest.end();
        if (it == latest.end() || it->second != e.serial) return true;
        live.push_back(static_cast<T*>(p.get()));
        return false;
    });
    // Members destroyed without a removal leave their serials behind.
    if (latest.size() > live.size()) {
        latest.clear();
        for (size_t i = 0; i < live.size(); ++i) latest[live[i]] = all[i].serial;
    }
    return live;
}

template <class T>
void RenderList::Members<T>::clear() {
    all.clear();
    latest.clear();
}

void RenderList::add(MeshRenderer& r) { meshes_.add(r); }
void RenderList::remove(MeshRenderer& r) { meshes_.remove(r); }
void RenderList::add(Light& l) { lights_.add(l); }
void RenderList::remove(Light& l) { lights_.remove(l); }

const std::vector<MeshRenderer*>& RenderList::meshes() { return meshes_.view(); }
const std::vector<Light*>& RenderList::lights() { return lights_.view(); }

void RenderList::sceneUnloading(World&) {
    meshes_.clear();
    lights_.clear();
}

}  // namespace engine

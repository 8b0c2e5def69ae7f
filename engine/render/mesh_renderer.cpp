/*
 * Keeps an enabled mesh renderer in the world's RenderList and answers what to draw for it: mesh,
 * material, colour and, for skinned meshes, the joint matrices. Those are worked out through a
 * cache of bone world matrices that lasts for one call.
 */
#include "engine/render/mesh_renderer.h"

#include <deque>

#include "engine/render/render_list.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "engine/scene/transform.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(MeshRenderer) {
    type.field("mesh", &MeshRenderer::mesh)
        .field("primitive", &MeshRenderer::primitive)
        .field("material", &MeshRenderer::material)
        .field("color", &MeshRenderer::color)
        .field("materials", &MeshRenderer::materials)
        .field("skin", &MeshRenderer::skin)
        .field("bones", &MeshRenderer::bones)
        .field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::onEnable() { world().system<RenderList>().add(*this); }
void MeshRenderer::onDisable() {
    if (auto* list = world().findSystem<RenderList>()) list->remove(*this);
}

// A negative index, one past the list or an empty slot falls back to `material`, and the result is
// null when that is unset too.
const Material* MeshRenderer::materialOf(int index) const {
    if (index >= 0 && size_t(index) < materials.size() && materials[size_t(index)]) return materials[size_t(index)].get();
    return material.get();
}

namespace {

// World matrices of a skeleton's bones, each parent's worked out once for
// all its children rather than again for every bone below it.
class WorldMatrices {
public:
    // Climbs to the root by recursion, storing each ancestor on the way. After a hand is asked
    // for, its arm and spine are found by address and not multiplied again.
    const Mat4& of(const Transform& t) {
        for (auto& [key, m] : known_)
            if (key == &t) return m;
        Mat4 local = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
        Mat4 world = t.parent() ? of(*t.parent()) * local : local;
        known_.emplace_back(&t, world);
        return known_.back().second;
    }
    void clear() { known_.clear(); }

private:
    std::deque<std::pair<const Transform*, Mat4>> known_;  // references stay valid as it grows
};

}  // namespace

void MeshRenderer::jointMatrices(std::vector<Mat4>& out) const {
    static thread_local WorldMatrices worlds;
    // Entries are keyed by address and hold the pose of one moment, so those of the last call must
    // not be reused.
    worlds.clear();
    out.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const Transform* bone = bones[i].get();
        // An unset bone counts as identity, and a bone beyond the skin's list keeps its plain
        // world matrix, so out has one entry per bone.
        Mat4 world = bone ? worlds.of(*bone) : Mat4::identity();
        out[i] = skin && i < skin->inverseBind.size() ? world * skin->inverseBind[i] : world;
    }
}

std::shared_ptr<const Mesh> MeshRenderer::resolvedMesh() const { return mesh ? mesh : Mesh::primitive(primitive); }

Color MeshRenderer::resolvedColor() const {
    Color m = material ? material->color : Color::white();
    return {m.r * color.r, m.g * color.g, m.b * color.b, m.a * color.a};
}

}  // namespace engine

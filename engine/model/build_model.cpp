// A model's node tree as scene objects under the object that names it.
#include "engine/anim/skeleton.h"
#include "engine/model/model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// A file's one root node that only holds the rest (as exporters write the
// character's own name above its bones) is the object the model is built
// under: nothing is named twice and paths stay short. Not when it is placed,
// drawn or animated itself.
bool rootIsOwner(const Model& model) {
    if (model.nodes.empty()) return false;
    for (size_t i = 1; i < model.nodes.size(); ++i)
        if (model.nodes[i].parent < 0) return false;
    const ModelNode& r = model.nodes[0];
    if (r.mesh >= 0 || r.position != Vec3{} || r.rotation != Quat::identity() || r.scale != Vec3::one()) return false;
    for (const auto& clip : model.clips)
        for (const auto& c : clip->channels)
            if (c.node == 0) return false;
    return true;
}

}  // namespace

std::vector<GameObject*> buildModel(const Model& model, GameObject& root, Scene& scene) {
    std::vector<GameObject*> objects;
    objects.reserve(model.nodes.size());
    bool merged = rootIsOwner(model);
    for (const ModelNode& n : model.nodes) {
        if (merged && objects.empty()) {
            objects.push_back(&root);
            continue;
        }
        GameObject* parent = n.parent < 0 ? &root : objects[size_t(n.parent)];
        GameObject& o = scene.createTemplate(n.name, parent);
        o.transform().setLocalPosition(n.position);
        o.transform().setLocalRotation(n.rotation);
        o.transform().setLocalScale(n.scale);
        objects.push_back(&o);
    }
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& n = model.nodes[i];
        if (n.mesh < 0) continue;
        auto& r = objects[i]->addComponent<MeshRenderer>();
        r.mesh = model.meshes[size_t(n.mesh)];
        r.materials = model.meshMaterials[size_t(n.mesh)];
        if (n.skin >= 0) {
            r.skin = model.skins[size_t(n.skin)];
            for (int joint : model.skinJoints[size_t(n.skin)]) r.bones.emplace_back(&objects[size_t(joint)]->transform());
        }
    }
    auto& skeleton = root.addComponent<Skeleton>();
    skeleton.clips.assign(model.clips.begin(), model.clips.end());
    for (GameObject* o : objects) skeleton.nodes.emplace_back(&o->transform());
    return objects;
}

}  // namespace engine

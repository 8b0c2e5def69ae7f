#include "engine/anim/skeleton.h"

#include "engine/scene/registry.h"
#include "engine/scene/transform.h"

namespace engine {

LONGSHOT_REGISTER_COMPONENT(Skeleton) {
    type.field("clips", &Skeleton::clips).field("nodes", &Skeleton::nodes);
}

const AnimationClip* Skeleton::clip(std::string_view name) const {
    for (const auto& c : clips)
        if (c && c->clipName == name) return c.get();
    return nullptr;
}

void Skeleton::readPose(std::vector<NodePose>& out) const {
    out.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        NodePose& p = out[i];
        p = NodePose{};
        if (Transform* t = nodes[i].get()) {
            p.position = t->localPosition();
            p.rotation = t->localRotation();
            p.scale = t->localScale();
        }
    }
}

void Skeleton::writePose(const std::vector<NodePose>& poses) const {
    for (size_t i = 0; i < nodes.size() && i < poses.size(); ++i) {
        Transform* t = nodes[i].get();
        const NodePose& p = poses[i];
        if (!t || !p.keyed) continue;
        if (p.keyed & NodePose::kPosition) t->setLocalPosition(p.position);
        if (p.keyed & NodePose::kRotation) t->setLocalRotation(p.rotation);
        if (p.keyed & NodePose::kScale) t->setLocalScale(p.scale);
    }
}

}  // namespace engine

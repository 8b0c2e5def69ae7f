/*
 * Finds a model's clips by name and writes sampled poses onto its nodes, pairing them by index.
 */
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

void Skeleton::writePose(const std::vector<NodePose>& poses) const {
    // The shorter list sets the end, so nodes beyond the last pose stay as they are.
    for (size_t i = 0; i < nodes.size() && i < poses.size(); ++i) {
        Transform* t = nodes[i].get();
        const NodePose& p = poses[i];
        // For a partly keyed node, the current local values are passed back in for the parts no
        // clip keys.
        if (!t || !p.keyed) continue;
        // Sampled and blended rotations come out of a normalising lerp already of unit length.
        t->setLocalPose(p.keyed & NodePose::kPosition ? p.position : t->localPosition(),
                        p.keyed & NodePose::kRotation ? p.rotation : t->localRotation(),
                        p.keyed & NodePose::kScale ? p.scale : t->localScale());
    }
}

}  // namespace engine

#pragma once
// The nodes of a model built into the scene, and the clips that move them.
// The content loader adds one to the object a model is built under; the
// animator on the same object plays the clips its states name onto `nodes`.
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Transform;

class Skeleton : public Component {
public:
    std::vector<AssetRef<AnimationClip>> clips;
    std::vector<Ref<Transform>> nodes;  // one per model node, in the model's order

    // The clip the model names so, or null.
    const AnimationClip* clip(std::string_view name) const;
    // Writes the keyed parts of each pose onto its node; rotations go as they
    // are, of unit length as sampling and blending give them.
    void writePose(const std::vector<NodePose>& poses) const;
};

}  // namespace engine

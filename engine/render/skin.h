#pragma once
// A model's skin: for each joint, the matrix that takes the mesh from its
// bind pose into that joint's space. The renderer multiplies it by the
// joint's world matrix now, so the mesh follows the bones.
#include <vector>

#include "engine/render/matrix.h"
#include "engine/scene/asset.h"

namespace engine {

class Skin : public Asset {
public:
    static constexpr const char* kKind = "Skin";
    std::vector<Mat4> inverseBind;  // one per joint
};

}  // namespace engine

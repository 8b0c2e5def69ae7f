/*
 * Searches the bodies in list order for a bone name; null without one.
 */
#include "engine/physics/ragdoll_description.h"

namespace engine {

const RagdollBody* RagdollDescription::body(const std::string& bone) const {
    for (const auto& b : bodies)
        if (b.bone == bone) return &b;
    return nullptr;
}

}  // namespace engine

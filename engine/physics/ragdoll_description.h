#pragma once
// A character's ragdoll as data (content/models/characters/<Kind>.ragdoll.json):
// rigid bodies on its main bones and the joints between them, placed in the
// model's space at rest (engine axes: the loader mirrors glTF's X as it does
// for the model). Bones without a body move with the body they follow.
#include <string>
#include <utility>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/asset.h"

namespace engine {

struct RagdollBody {
    enum class Shape { Box, Capsule, Sphere };
    std::string bone;
    Shape shape = Shape::Capsule;
    Vec3 center;                 // model space at rest, metres
    Vec3 axis{0, 1, 0};          // a capsule's length runs along it
    Vec3 size{0.2f, 0.2f, 0.2f}; // a box's full extents, model axes
    float radius = 0.1f;         // capsules and spheres
    float height = 0.4f;         // a capsule end to end
    float mass = 1;              // kilograms
    // The bone's own pose in model space at rest, from the model file.
    Vec3 boneRestPosition;
    Quat boneRestRotation;
};

struct RagdollJoint {
    std::string bone, parent;  // the bodies it joins
    Vec3 anchor;               // model space at rest
    Vec3 axis{0, 1, 0};        // along the child bone: the twist axis
    Vec2 swing{30, 30};        // cone half-angles across the bone, degrees
    Vec2 twist{-20, 20};       // turn about the bone, degrees
};

class RagdollDescription : public Asset {
public:
    static constexpr const char* kKind = "Ragdoll";

    std::string model;  // the model it belongs to, as the file names it
    std::vector<RagdollBody> bodies;
    std::vector<RagdollJoint> joints;
    std::vector<std::pair<std::string, std::string>> follow;  // bone -> the body bone it rides on

    const RagdollBody* body(const std::string& bone) const;
};

}  // namespace engine

#pragma once
// A character that falls as a ragdoll: when enabled it builds one Bullet
// body per bone its description lists, joined as the description says, in
// the pose the skeleton has then, and from then on it drives those bones
// from the bodies (the bones between follow their parents). The bodies
// belong to this component and take no part in the game's queries and
// collisions; they collide with the level and other bodies, not each other.
// The physics world keeps the Bullet bodies and joints while they are in it.
//   ragdoll.startFrom(enemy);   // the dying enemy's pose, then the fall
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/physics/physics_handle.h"
#include "engine/physics/ragdoll_description.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsWorld;
class Transform;

class Ragdoll : public Component {
public:
    AssetRef<RagdollDescription> description;
    Vec3 push;  // a velocity given to every body at the start, in the object's own axes, m/s

    Ragdoll();
    ~Ragdoll() override;

    // Copies the local pose of every node of `source` that has a namesake
    // under this object, then starts the fall again from there.
    void startFrom(GameObject& source);
    // The bodies in the world now; empty while disabled.
    int bodyCount() const;

    void onEnable() override;
    void onDisable() override;
    void onLateTick() override;

private:
    struct Bone;
    void build();
    void tearDown();

    PhysicsHandle handle_;
    std::vector<Bone> bones_;  // one per body, in the world's order of the bodies
};

}  // namespace engine

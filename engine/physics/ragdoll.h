#pragma once
// A character that falls as a ragdoll: when enabled it builds one Bullet
// body per bone its description lists, joined as the description says, in
// the pose the skeleton has then, and from then on it drives those bones
// from the bodies (the bones between follow their parents). The bodies
// belong to this component and take no part in the game's queries and
// collisions; they collide with the level and other bodies, not each other.
//   ragdoll.startFrom(enemy);   // the dying enemy's pose, then the fall
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/physics/ragdoll_description.h"
#include "engine/scene/component.h"

class btCollisionShape;
class btRigidBody;
class btTypedConstraint;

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
    int bodyCount() const { return int(parts_.size()); }

    void onEnable() override;
    void onDisable() override;
    void onLateTick() override;

private:
    struct Part;
    void build();
    void tearDown();

    // The world's physics, kept while bodies are in it: the scene goes before the systems.
    PhysicsWorld* physics_ = nullptr;
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
};

}  // namespace engine

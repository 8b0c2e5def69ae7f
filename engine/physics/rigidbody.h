#pragma once
// A body moved by the physics world: its own colliders and those of children
// without a body of their own form its shape. Settings are plain fields the
// world reads before every step; velocity and forces go to the body at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // like Force, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Axes a body may not move or turn along (world axes); combine with |.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;            // share of velocity lost per second, roughly
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its transform
    int constraints = RigidbodyConstraints::None;

    Rigidbody();
    ~Rigidbody() override;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    void applyForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // A force given in the body's own axes.
    void applyRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre` with `force`, falling off linearly to
    // nothing at `radius` (a radius of 0 or less reaches everywhere at full
    // force). The distance is to the body's nearest collider point; the centre
    // is lowered by `upwardsModifier` to lift what it throws.
    void applyExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Places the body (and its transform) at once.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    bool isSleeping() const;
    void wakeUp();

    // The colliders that make up this body: on its object and on children without a body of their own.
    std::vector<Collider*> colliders() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;

    struct Applied {
        float mass = -1, drag = -1, angularDrag = -1, step = -1;
        bool useGravity = false, isKinematic = false;
        int constraints = -1;
        bool operator==(const Applied&) const = default;
    };

    bool acceptsForces() const;
    void addLinear(Vec3 amount, ForceMode mode);
    Vec3 closestPoint(Vec3 point) const;

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> parts_;  // compound children in order
    PhysicsWorld* physics_ = nullptr;
    bool inBullet_ = false;
    bool shapeDirty_ = true;
    Applied applied_;
    Vec3 pendingForce_;         // newtons for the next step
    Vec3 pendingAcceleration_;  // metres per second squared for the next step
    unsigned long long poseVersion_ = ~0ull;
    Vec3 stepStartVelocity_;
};

}  // namespace engine

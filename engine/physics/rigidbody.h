#pragma once
// A body moved by the physics world: its own colliders and those of children
// without a body of their own form its shape. The world keeps the Bullet body;
// a changed setting reaches it at the next step, velocity and forces at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/physics/physics_handle.h"
#include "engine/physics/setting.h"
#include "engine/scene/component.h"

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
    PhysicsHandle handle_;  // first: the settings below point at it

public:
    Setting<float> mass{handle_, 1};  // kg
    Setting<float> drag{handle_, 0};  // share of velocity lost per second, roughly
    Setting<float> angularDrag{handle_, 0.05f};
    Setting<bool> useGravity{handle_, true};
    Setting<bool> isKinematic{handle_, false};  // moved only by its transform
    Setting<int> constraints{handle_, RigidbodyConstraints::None};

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

    bool acceptsForces() const;
    void addLinear(Vec3 amount, ForceMode mode);
    Vec3 closestPoint(Vec3 point) const;
    // The world's record of this body, made when first needed.
    physics::BodyRecord& record();
};

}  // namespace engine

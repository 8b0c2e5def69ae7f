#pragma once
// A free-flight launcher for the final bullet: casts a ray from its muzzle
// and sends a bullet at the point it hits by physics velocity alone, with
// the bullet's camera switched on and time slowed.
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
}

class Bullet_Fire : public engine::Component {
public:
    engine::Ref<engine::GameObject> Bullet;  // the bullet template
    engine::Ref<engine::Transform> Spwne_Pos;
    float Speed = 0;
    engine::Ref<engine::Camera> Cam;

private:
    engine::Ref<engine::GameObject> BulletC;

public:
    engine::Vec3 Hit_point1;

private:
    engine::Ref<engine::Camera> Cam2;

public:
    engine::Ref<engine::Transform> Target;  // marker moved to the aim point

    void Fire_Gun();
    void FireLastBullet(engine::Vec3 Hit_point);

    engine::GameObject* lastBullet() const { return BulletC.get(); }
};

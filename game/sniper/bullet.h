#pragma once
// The final bullet: launched by the sniper at the last enemy's hit part with
// its own camera riding along. It flies in slow motion, hands its camera to a
// fixed viewpoint for the second half of the flight, and on striking the enemy
// drops it into a ragdoll and brings normal time back.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
struct Collision;
}  // namespace engine

class Bullet : public engine::Component {
public:
    float Rotet_Speed = 0;
    engine::Ref<engine::Camera> Cam;
    engine::Ref<engine::Transform> Rotet_Object;  // the part of the model that turns in flight
    float T_Time = 0;                              // flight time
    float distance = 0;                            // flight distance at launch

private:
    bool Is_Check = false;  // flying towards the target
    engine::Ref<engine::Transform> Target_T;

public:
    engine::Ref<engine::Transform> Last_Enemy_Detect;

private:
    float Speed_C = 0;

public:
    void onTick() override;
    void onCollision(const engine::Collision& collision) override;

    void Get_Speed(float Dis, float Speed, engine::Transform& Target);
    // Turns the model upright over the flight time.
    void Roate();
    // The large blood effect just below and beyond the struck part.
    void Wait_Blood_Particle();

    bool flying() const { return Is_Check; }
    engine::Transform* target() const { return Target_T.get(); }

private:
    void strike(const engine::Collision& collision, bool head);
    void reportImpact(const engine::Collision& collision, bool head);
    // A bullet sent off without an enemy part only ends its flight.
    void endFlight();
};

#include "game/sniper/bullet.h"

#include "engine/math/quat.h"
#include "engine/render/camera.h"
#include "engine/scene/registry.h"
#include "engine/tween/tweens.h"

LONGSHOT_REGISTER_COMPONENT(Bullet) {
    type.field("Rotet_Speed", &Bullet::Rotet_Speed)
        .field("Cam", &Bullet::Cam)
        .field("Rotet_Object", &Bullet::Rotet_Object)
        .field("T_Time", &Bullet::T_Time)
        .field("distance", &Bullet::distance)
        .field("Last_Enemy_Detect", &Bullet::Last_Enemy_Detect)
        .op("Roate", &Bullet::Roate);
}

void Bullet::Get_Speed(float Dis, float Speed, engine::Transform& Target) {
    Target_T = &Target;
    Speed_C = Speed;
    T_Time = Dis / Speed;
    distance = Dis;
    Is_Check = true;
}

void Bullet::Roate() {
    engine::Tweens::rotateTo(*Rotet_Object, engine::Quat::identity(), T_Time).ease(engine::Ease::Linear);
}

#include "game/sniper/swipe_cam.h"

#include "engine/math/quat.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(Swipe_Cam) {
    type.field("Swipe_Speed", &Swipe_Cam::Swipe_Speed)
        .field("Min_ClampX", &Swipe_Cam::Min_ClampX)
        .field("Max_ClampX", &Swipe_Cam::Max_ClampX)
        .field("Min_ClampY", &Swipe_Cam::Min_ClampY)
        .field("Max_ClampY", &Swipe_Cam::Max_ClampY)
        .field("CurrentX", &Swipe_Cam::CurrentX)
        .field("CurrentY", &Swipe_Cam::CurrentY)
        .field("Main_Cam", &Swipe_Cam::Main_Cam)
        .field("sensitivity", &Swipe_Cam::sensitivity)
        .property("currentBearing", &Swipe_Cam::bearing, &Swipe_Cam::setBearing)
        .property("currentElevation", &Swipe_Cam::elevation, &Swipe_Cam::setElevation);
}

namespace {
// Below the minimum gives the minimum, otherwise above the maximum gives the
// maximum, so reversed limits still give one of the two.
float clampAngle(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
}  // namespace

void Swipe_Cam::onTick() {
    auto& input = world().system<engine::Input>();
    if (input.touchCount() == 0) return;
    touch = input.getTouch(0);
    if (touch.phase != engine::TouchPhase::Moved) return;

    float dt = world().clock().deltaTime;
    float speed = Swipe_Speed * sensitivity;
    traverse = touch.deltaPosition.x * speed * dt;
    newBearing = currentBearing + traverse;
    SetCurrentBearing(newBearing);

    // Moving the finger up lowers the elevation value.
    elevate = -(touch.deltaPosition.y * speed * dt);
    newElevation = currentElevation + elevate;
    SetCurrentElevation(newElevation);
}

// The clamped angle is stored back, so a drag past a limit builds no reserve.
void Swipe_Cam::SetCurrentBearing(float rot) {
    currentBearing = clampAngle(rot, Min_ClampY, Max_ClampY);
    transform().setRotation(engine::Quat::euler({0, currentBearing, 0}));
}

void Swipe_Cam::SetCurrentElevation(float rot) {
    currentElevation = clampAngle(rot, Min_ClampX, Max_ClampX);
    transform().setRotation(engine::Quat::euler({currentElevation, currentBearing, 0}));
}

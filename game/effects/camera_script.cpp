/*
 * Eases the object's position and rotation toward one entry of CameraViews, each at its own speed.
 */
#include "game/effects/camera_script.h"

#include <algorithm>

#include "engine/math/quat.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

LONGSHOT_REGISTER_COMPONENT(CameraScript) {
    type.field("CameraViews", &CameraScript::CameraViews)
        .field("CameraViewNum", &CameraScript::CameraViewNum)
        .field("Speed", &CameraScript::Speed)
        .field("RotateSpeed", &CameraScript::RotateSpeed);
}

void CameraScript::onPhysicsTick() {
    if (CameraViews.empty()) return;  // nowhere to go
    // An index out of range falls back to the nearest view, and the corrected value is kept in the
    // field.
    CameraViewNum = std::clamp(CameraViewNum, 0, CameraViews.count() - 1);
    engine::Transform& view = CameraViews[size_t(CameraViewNum)]->transform();

    float dt = world().clock().deltaTime;
    engine::Transform& self = transform();
    // Speed 1 with a deltaTime of 0.02 covers 2% of the remaining gap, so the motion slows as it
    // nears the view; at 1 it lands exactly.
    float t = std::clamp(Speed * dt, 0.0f, 1.0f);
    self.setPosition(self.position() + (view.position() - self.position()) * t);
    self.setRotation(engine::lerp(self.rotation(), view.rotation(), std::clamp(RotateSpeed * dt, 0.0f, 1.0f)));
}

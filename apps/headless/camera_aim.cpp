#include "apps/headless/camera_aim.h"

#include <cmath>

#include "engine/math/quat.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Swipe_Cam holds its angles as signed degrees.
float signedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

}  // namespace

void aimCamera(World& world, Camera& camera, Vec3 goal) {
    Transform& camT = camera.transform();

    // The swipe rig that carries the camera, if the game has one.
    Component* rig = nullptr;
    const TypeInfo* swipeType = Registry::instance().find("Swipe_Cam");
    if (swipeType)
        for (Transform* t = &camT; t && !rig; t = t->parent()) rig = t->gameObject().getComponent(*swipeType);
    if (swipeType && !rig)
        for (auto& o : world.scene().objects())
            if (!o->isDestroyed() && o->activeInTree() && (rig = o->getComponent(*swipeType))) break;

    if (!rig) {
        camT.lookAt(goal);
        return;
    }
    // Turn the rig until the camera's own forward meets the target; a few
    // rounds settle a camera that sits off the rig's pivot.
    Transform& rigT = rig->transform();
    Vec3 euler;
    for (int round = 0; round < 8; ++round) {
        Vec3 d = (goal - camT.position()).normalized();
        if (d == Vec3::zero()) break;
        Quat relative = rigT.rotation().inverse() * camT.rotation();
        Quat wanted = Quat::lookRotation(d) * relative.inverse();
        euler = wanted.eulerAngles();
        rigT.setRotation(Quat::euler(euler.x, euler.y, 0));
    }
    float elevation = signedAngle(euler.x), bearing = signedAngle(euler.y);
    for (const char* name : {"currentElevation", "CurrentX"})
        if (const FieldInfo* f = swipeType->field(name)) f->set(*rig, elevation);
    for (const char* name : {"currentBearing", "CurrentY"})
        if (const FieldInfo* f = swipeType->field(name)) f->set(*rig, bearing);
    if (const OpInfo* op = swipeType->op("SetAim"); op && op->arg == OpInfo::Arg::None) op->invoke(*rig, Value());
}

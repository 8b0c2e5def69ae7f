#pragma once
// What a virtual camera's pipeline produces, and the stages that build it.
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/field_traits.h"

namespace engine {

struct CameraState {
    Vec3 rawPosition;
    Quat rawOrientation;
    float fieldOfView = 60;  // vertical, degrees
};

// In pipeline order: Body places the camera, Aim turns it, Noise shakes it,
// Finalize is the last word before the brain applies the state.
enum class CameraStage { Body, Aim, Noise, Finalize };

template <>
struct EnumNames<CameraStage> {
    static std::vector<std::string> get() { return {"Body", "Aim", "Noise", "Finalize"}; }
};

}  // namespace engine

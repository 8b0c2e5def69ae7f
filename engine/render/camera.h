#pragma once
// Perspective cameras. A camera looks along its object's forward axis (+Z)
// with +Y up. Screen points are pixels with the origin at the bottom left
// (see engine/input/input.h), and a screen point's z is the distance in
// world units in front of the camera. The camera's pixel rectangle is its
// normalised viewport times the screen size (engine/render/screen.h).
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/math/ray.h"
#include "engine/scene/component.h"
#include "engine/scene/field_traits.h"

namespace engine {

class World;

enum class CameraClear { Skybox, SolidColor, DepthOnly };
template <>
struct EnumNames<CameraClear> {
    static std::vector<std::string> get() { return {"Skybox", "SolidColor", "DepthOnly"}; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    // Drawing order: higher depth draws later, on top.
    float depth = 0;
    // Normalised viewport rectangle: bottom-left corner and size, 0..1.
    Vec2 viewportPosition{0, 0};
    Vec2 viewportSize{1, 1};
    CameraClear clear = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The enabled camera on an active object tagged "MainCamera"; when several
    // qualify, the one named "Main Camera" wins, then scene order. Null if none.
    static Camera* main(World& world);
    // Enabled cameras on active objects, lowest depth first (ties: scene order).
    static std::vector<Camera*> allByDepth(World& world);

    // Pixel rectangle on the screen: bottom-left corner and size.
    Vec2 pixelPosition() const;
    Vec2 pixelSize() const;
    float aspect() const;

    Vec3 screenToWorldPoint(Vec3 screen) const;
    // z of the result: distance in front of the camera (negative behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // From the near plane through the screen point.
    Ray screenPointToRay(Vec2 screen) const;
    // Viewport points: (0,0) bottom left to (1,1) top right of the camera's rectangle.
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 worldToViewportPoint(Vec3 world) const;

private:
    Vec2 screenSize() const;
};

}  // namespace engine

#pragma once
// Aiming the main camera at a point as a player's swipes would: the swipe rig
// that carries the camera is turned, so the game's own aiming agrees.
#include "engine/math/vec.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

// Turns the camera's swipe rig (or, in a scene without one, the camera) until
// the camera looks at the goal, and keeps the rig's own angles in step so its
// next frame does not undo the turn.
void aimCamera(engine::World& world, engine::Camera& camera, engine::Vec3 goal);

#pragma once
// Writes a scene back as a scene file: every object (live ones in scene
// order, then templates) with its components and all registered fields, keys
// in a fixed order so saved files diff cleanly.
#include <string>

#include "engine/content/json_value.h"

namespace engine {
class Scene;
}

namespace engine::content {

class Content;

// Objects keep the ids they were loaded with (when `content` is given); the
// others get ids made from their paths.
json writeScene(const Scene& scene, const Content* content = nullptr);
std::string writeSceneText(const Scene& scene, const Content* content = nullptr);

}  // namespace engine::content

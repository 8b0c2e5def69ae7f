#pragma once
// Object paths of the line protocol: names from a root joined by '/', where a
// name may carry an index to pick one of the siblings that share it.
//
//   Canvas/Play            by names (the first match, as the scene finds it)
//   Level 1/Rifleman[1]    the second child named "Rifleman" of "Level 1"
//   Rifleman[0]            the first root object named "Rifleman"
//
// A path with an index is read from a root, one name at a time; one without
// is matched as the scene matches it (a bare name anywhere, a path exactly).
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The live object (active or not) at `path`, or null.
engine::GameObject* findObjectAt(const engine::Scene& scene, std::string_view path);
// A path that names `o` alone: an index goes on every name shared with a sibling.
std::string uniquePathOf(const engine::Scene& scene, const engine::GameObject& o);

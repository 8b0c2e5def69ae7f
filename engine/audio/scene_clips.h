#pragma once
// Every sound clip a scene can play: the clips its components name in their
// fields (a source's clip, a gun's list of shots, a level record's music),
// live objects and templates alike. The player's mixer decodes them when a
// scene has loaded, so no effect is decoded at the moment it is first heard.
//   for (auto& clip : clipsInScene(world.scene())) mixer.prepare(clip);
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Scene;

// Each clip once, in the order first met.
std::vector<AssetRef<AudioClip>> clipsInScene(const Scene& scene);

}  // namespace engine

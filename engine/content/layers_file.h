#pragma once
// Reads the layer and tag names of content/layers.json into the scene's table:
//   {"layers": ["Default", "TransparentFX", "Ignore Raycast", ...], "tags": ["Untagged", "MainCamera", ...]}
// A layer's number is its index (0..31). Without the file the engine's
// standard layers apply and every tag is accepted.
#include <filesystem>

#include "engine/scene/layers.h"

namespace engine::content {

// Throws LoadError naming the file and key when the file is malformed.
Layers readLayersFile(const std::filesystem::path& root);

}  // namespace engine::content

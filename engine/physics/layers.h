#pragma once
// Object layers 0..31 by name, and the layer masks queries take. Content fills
// the names; a mask has bit n set for layer n.
#include <array>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
// Objects on this layer are passed over by ray casts that use the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = ~0;
inline constexpr int kDefaultRayLayers = ~(1 << kIgnoreRaycastLayer);

constexpr bool layerInMask(int layer, int mask) { return (unsigned(mask) >> unsigned(layer)) & 1u; }

class Layers {
public:
    // Starts with the built-in names: "Default", "TransparentFX", "Ignore Raycast", "Water", "UI".
    Layers();

    // Throws std::out_of_range for a layer outside 0..31.
    void setName(int layer, std::string name);
    // The layer's name; empty for an unnamed layer.
    const std::string& name(int layer) const;
    // The layer with this name, or -1.
    int layer(std::string_view name) const;
    // A mask of the named layers; throws std::invalid_argument naming an unknown layer.
    int mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kLayerCount> names_;
};

}  // namespace engine

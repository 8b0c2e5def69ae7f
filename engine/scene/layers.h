#pragma once
// The one table of layer and tag names, owned by the scene:
//   auto& layers = world.scene().layers();
//   int enemies = layers.mask({"Enemy", "Ground"});   // for a query's layerMask
// Content fills it from content/layers.json when it installs; physics and the
// game read masks built from it. A mask has bit n set for layer n.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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
    // The layer's name; empty for an unnamed layer or one outside 0..31.
    const std::string& name(int layer) const;
    // The layer with this name, or -1.
    int layer(std::string_view name) const;
    // A mask of the named layers; throws std::invalid_argument naming an unknown layer.
    int mask(std::initializer_list<std::string_view> names) const;

    // The declared tags; with none declared every tag is known.
    void setTags(std::vector<std::string> tags) { tags_ = std::move(tags); }
    const std::vector<std::string>& tags() const { return tags_; }
    // True for "Untagged", a declared tag, or any tag when none is declared.
    bool knownTag(std::string_view tag) const;

private:
    std::array<std::string, kLayerCount> names_;
    std::vector<std::string> tags_;
};

}  // namespace engine

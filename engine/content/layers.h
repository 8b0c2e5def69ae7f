#pragma once
// Layer and tag names, from content/layers.json:
//   {"layers": ["Default", "TransparentFX", "Ignore Raycast", ...], "tags": ["Untagged", "MainCamera", ...]}
// A layer's number is its index (0..31). Without the file the engine's
// standard layers apply and every tag is accepted.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::content {

class LayerNames {
public:
    LayerNames();
    // Reads <root>/layers.json when it exists; throws LoadError when it is malformed.
    static LayerNames read(const std::filesystem::path& root);

    // The layer number of a name, or -1.
    int layer(const std::string& name) const;
    // The name of a layer number, or "".
    std::string name(int layer) const;
    // True when the tag is declared (or no tag list was given).
    bool knownTag(const std::string& tag) const;
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<std::string>& tags() const { return tags_; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> tags_;
};

}  // namespace engine::content

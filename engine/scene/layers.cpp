/*
 * Keeps layer names in an array indexed by layer number, turns names back into numbers and bit
 * masks, and checks tags against the declared list.
 */
#include "engine/scene/layers.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[kIgnoreRaycastLayer] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void Layers::setName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) throw std::out_of_range("layer " + std::to_string(layer) + " outside 0..31");
    names_[size_t(layer)] = std::move(name);
}

const std::string& Layers::name(int layer) const {
    static const std::string none;
    return layer < 0 || layer >= kLayerCount ? none : names_[size_t(layer)];
}

int Layers::layer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this an empty name would match the first of
    // them, layer 3 after construction.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[size_t(i)] == name) return i;
    return -1;
}

int Layers::mask(std::initializer_list<std::string_view> names) const {
    unsigned m = 0;
    for (std::string_view n : names) {
        int l = layer(n);
        if (l < 0) throw std::invalid_argument("unknown layer '" + std::string(n) + "'");
        // With the built-in names, Water and UI give 16 | 32 = 48.
        m |= 1u << unsigned(l);
    }
    return int(m);
}

bool Layers::knownTag(std::string_view tag) const {
    return tags_.empty() || tag == "Untagged" || std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

}  // namespace engine

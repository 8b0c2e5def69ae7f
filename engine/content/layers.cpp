/*
 * Keeps the table of 32 layer names and the list of tags, and answers lookups in both directions.
 * A table starts with the standard names; read replaces the names or the tags only for the keys
 * the file has, and throws LoadError on the first malformed part.
 */
#include "engine/content/layers.h"

#include <algorithm>

#include "engine/content/source_files.h"

namespace engine::content {

LayerNames::LayerNames() : names_{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"} { names_.resize(32); }

LayerNames LayerNames::read(const std::filesystem::path& root) {
    LayerNames out;
    if (!std::filesystem::exists(root / "layers.json")) return out;
    auto file = readSource(root, "layers.json");
    // Always throws, so the code after each check can rely on the shape just tested.
    auto fail = [&](const std::string& pointer, const std::string& message) {
        Problem p;
        p.file = file->name;
        p.pointer = pointer;
        p.message = message;
        throw LoadError(std::move(p));
    };
    const json& doc = file->doc;
    if (!doc.is_object()) fail("", "expected an object with \"layers\" and \"tags\"");
    if (doc.contains("layers")) {
        const json& l = doc["layers"];
        if (!l.is_array() || l.size() > 32) fail("/layers", "expected an array of at most 32 layer names");
        // The file's list replaces the standard names entirely: with ["A", "B"], layers 2 to 31
        // are left unnamed.
        out.names_.assign(32, "");
        for (size_t i = 0; i < l.size(); ++i) {
            if (!l[i].is_string()) fail("/layers/" + std::to_string(i), "expected a layer name");
            out.names_[i] = l[i].get<std::string>();
        }
    }
    if (doc.contains("tags")) {
        const json& t = doc["tags"];
        if (!t.is_array()) fail("/tags", "expected an array of tag names");
        for (size_t i = 0; i < t.size(); ++i) {
            if (!t[i].is_string()) fail("/tags/" + std::to_string(i), "expected a tag name");
            out.tags_.push_back(t[i].get<std::string>());
        }
    }
    return out;
}

int LayerNames::layer(const std::string& name) const {
    // Unnamed slots hold "", so without this test an empty name would match the first of them,
    // layer 3 in the standard table.
    if (name.empty()) return -1;
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : int(it - names_.begin());
}

std::string LayerNames::name(int layer) const { return layer >= 0 && layer < int(names_.size()) ? names_[size_t(layer)] : ""; }

bool LayerNames::knownTag(const std::string& tag) const {
    // An empty "tags" array counts as no list, so it accepts every tag too.
    return tags_.empty() || tag == "Untagged" || std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

}  // namespace engine::content

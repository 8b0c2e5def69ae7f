/*
 * Fills the scene's Layers table from layers.json, checking each part before it is stored. The
 * table is returned only when the whole file is well formed; otherwise a LoadError leaves and the
 * partly filled table is dropped.
 */
#include "engine/content/layers_file.h"

#include "engine/content/source_files.h"

namespace engine::content {

Layers readLayersFile(const std::filesystem::path& root) {
    Layers out;
    if (!std::filesystem::exists(root / "layers.json")) return out;
    auto file = readSource(root, "layers.json");
    // Line and column stay 0, so the error text gives the file and the JSON pointer but no
    // position.
    auto fail = [&](const std::string& pointer, const std::string& message) {
        Problem p;
        p.file = file->name;
        p.pointer = pointer;
        p.message = message;
        throw LoadError(std::move(p));
    };
    const json& doc = file->doc;
    if (!doc.is_object()) fail("", "expected an object with \"layers\" and \"tags\"");
    // A key must be tested before it is indexed, because indexing a const JSON object with a
    // missing key is undefined. A missing key leaves that half of the table as constructed.
    if (doc.contains("layers")) {
        const json& l = doc["layers"];
        if (!l.is_array() || l.size() > size_t(kLayerCount)) fail("/layers", "expected an array of at most 32 layer names");
        // The list replaces the standard names: a layer it leaves out has none.
        for (int i = 0; i < kLayerCount; ++i) out.setName(i, "");
        for (size_t i = 0; i < l.size(); ++i) {
            if (!l[i].is_string()) fail("/layers/" + std::to_string(i), "expected a layer name");
            out.setName(int(i), l[i].get<std::string>());
        }
    }
    if (doc.contains("tags")) {
        const json& t = doc["tags"];
        if (!t.is_array()) fail("/tags", "expected an array of tag names");
        std::vector<std::string> tags;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!t[i].is_string()) fail("/tags/" + std::to_string(i), "expected a tag name");
            tags.push_back(t[i].get<std::string>());
        }
        // Called only when the file has a "tags" key, even if its array is empty.
        out.setTags(std::move(tags));
    }
    return out;
}

}  // namespace engine::content

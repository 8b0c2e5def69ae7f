/*
 * Finds entries by id and walks up their parents in the raw JSON, before any object exists. The
 * checker uses these lookups while it is still checking, so they test JSON types themselves and
 * answer null or false where a key is missing or malformed.
 */
#include "engine/content/entries.h"

#include "engine/content/asset_library.h"
#include "engine/scene/registry.h"

namespace engine::content {

// The index holds positions rather than pointers, so it stays right when the Entries is moved.
Entries::Entries(FileSet set) : set_(std::move(set)) {
    // The first of a duplicated id wins; the checker reports the second.
    for (size_t i = 0; i < set_.objects.size(); ++i) byId_.emplace(set_.objects[i].id, i);
}

const ObjectEntry* Entries::find(const std::string& id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &set_.objects[it->second];
}

// Null both for a root and for a parent id that is unknown, so walks simply stop there.
const ObjectEntry* Entries::parentOf(const ObjectEntry& e) const {
    const json& j = *e.j;
    if (!j.contains("parent") || !j["parent"].is_string()) return nullptr;
    return find(j["parent"].get<std::string>());
}

// Both walks are bounded: parent cycles are reported by the checker, they
// must not hang a walk that runs before it gets there.
bool Entries::isTemplate(const ObjectEntry& e) const {
    // With 3 objects a chain without a cycle has at most 3 entries and the bound allows 4 visits,
    // so it cuts short only cycles.
    size_t steps = 0;
    for (const ObjectEntry* x = &e; x && steps++ <= set_.objects.size(); x = parentOf(*x)) {
        const json& j = *x->j;
        if (j.contains("template") && j["template"].is_boolean() && j["template"].get<bool>()) return true;
    }
    return false;
}

const ObjectEntry* Entries::modelOwner(const ObjectEntry& e) const {
    size_t steps = 0;
    for (const ObjectEntry* x = parentOf(e); x && steps++ <= set_.objects.size(); x = parentOf(*x))
        if (x->j->contains("model") && (*x->j)["model"].is_string()) return x;
    return nullptr;
}

bool isKindOf(const TypeInfo& candidate, const FieldType& wanted) {
    if (candidate.name == wanted.refType) return true;
    if (!wanted.accepts) return false;
    static std::map<std::pair<std::string, bool (*)(const Component&)>, bool> cache;
    auto key = std::make_pair(candidate.name, wanted.accepts);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // The test needs an instance, so one is created, asked and dropped; the cache saves doing this
    // again for the same type and test.
    auto probe = candidate.create();
    return cache[key] = wanted.accepts(*probe);
}

std::shared_ptr<const Asset> referencedAsset(AssetLibrary& assets, const std::string& name) {
    try {
        return assets.load(name);
    } catch (const LoadError& e) {
        const std::string& why = e.problem().message;
        // Told apart by message text, so these strings must match the ones thrown. Other faults
        // lie inside an existing asset and keep their own place.
        if (why == "file not found" || why == "asset name leaves the content folder")
            throw ValueError("no asset '" + name + "'");
        throw;
    }
}

}  // namespace engine::content

#pragma once
// The object entries of a file set found by id, and the lookups the checker
// and the builder share:
//   Entries entries(readFileSet(root, "scenes/SampleScene.json"));
//   checkEntries(content, entries);              // throws LoadError
//   Builder(content, entries).build(scene);      // only once the check passed
#include <map>
#include <memory>
#include <string>

#include "engine/content/source_files.h"

namespace engine {
class Asset;
class Model;
struct FieldType;
struct TypeInfo;
}  // namespace engine

namespace engine::content {

class AssetLibrary;

class Entries {
public:
    explicit Entries(FileSet set);

    const std::vector<ObjectEntry>& objects() const { return set_.objects; }
    // Every file the set was read from.
    const std::vector<std::shared_ptr<const SourceFile>>& files() const { return set_.files; }
    // The first entry with this id, or null.
    const ObjectEntry* find(const std::string& id) const;
    // Its "parent" entry, or null for a root or a dangling parent.
    const ObjectEntry* parentOf(const ObjectEntry& e) const;
    // Marked "template" itself or lying inside a template.
    bool isTemplate(const ObjectEntry& e) const;
    // The nearest ancestor entry with a "model", or null.
    const ObjectEntry* modelOwner(const ObjectEntry& e) const;

private:
    FileSet set_;
    std::map<std::string, size_t> byId_;
};

// Whether a component of registered type `candidate` can stand in a field of `wanted` component type.
bool isKindOf(const TypeInfo& candidate, const FieldType& wanted);

// An asset named by content. A missing asset is the referring field's fault
// (ValueError); a broken one is its own file's (LoadError).
std::shared_ptr<const Asset> referencedAsset(AssetLibrary& assets, const std::string& name);

}  // namespace engine::content

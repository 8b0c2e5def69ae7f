#pragma once
// Assets by name. An asset is one file, content/<name>.json, whose "kind"
// names the asset class ("Material", "Picture", ...); the rest of the file
// is read by that kind's reader. A model is content/<name>.glb (or .gltf).
// Built-in assets (primitive meshes) need no file.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/content/json_value.h"
#include "engine/content/problem.h"
#include "engine/scene/asset.h"

namespace engine::content {

class AssetLibrary;

// What a reader sees: the asset's JSON body and a way to reach other assets.
struct AssetSource {
    const json& body;
    AssetLibrary& library;
    std::string name;

    bool has(const std::string& key) const { return body.contains(key); }
    // The body's value under `key` read as `type`; asset references load
    // through the library. Throws ValueError pointing at /key.
    Value get(const std::string& key, const FieldType& type) const;
    // Typed shorthands with a default for a missing key.
    float number(const std::string& key, float otherwise) const;
    int integer(const std::string& key, int otherwise) const;
    bool flag(const std::string& key, bool otherwise) const;
    std::string text(const std::string& key, const std::string& otherwise = "") const;
    Color color(const std::string& key, Color otherwise) const;
    Vec3 vec3(const std::string& key, Vec3 otherwise) const;
    // Throws ValueError at /key.
    [[noreturn]] void fail(const std::string& key, const std::string& message) const;
};

// Builds the asset from its file; throws ValueError (with a pointer into the body) on bad data.
using AssetReader = std::function<std::shared_ptr<Asset>(const AssetSource&)>;

// Readers of every asset kind, registered once by the content library.
class AssetKinds {
public:
    static AssetKinds& instance();
    void add(std::string kind, AssetReader reader);
    void addBuiltin(std::string name, std::string kind, std::function<std::shared_ptr<const Asset>()> make);
    const AssetReader* reader(const std::string& kind) const;
    // The built-in asset under `name` and its kind, or null.
    std::shared_ptr<const Asset> builtin(const std::string& name, std::string* kind) const;
    std::vector<std::string> kinds() const;

private:
    std::map<std::string, AssetReader> readers_;
    struct Builtin {
        std::string kind;
        std::function<std::shared_ptr<const Asset>()> make;
    };
    std::map<std::string, Builtin> builtins_;
};

class AssetLibrary {
public:
    explicit AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {}

    // The asset stored under `name`, loaded once; throws LoadError naming the
    // asset file when it is missing or malformed.
    std::shared_ptr<const Asset> load(const std::string& name);
    // The asset's kind, as load() would give it.
    std::string kindOf(const Asset& a) const;
    // The content folder, which file paths inside assets are relative to.
    const std::filesystem::path& root() const { return root_; }
    // Forgets loaded assets (content changed on disk).
    void clear() {
        cache_.clear();
        ++generation_;
    }
    // Counts the clear() calls, so what was checked against the assets knows to check again.
    size_t generation() const { return generation_; }

private:
    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<const Asset>> cache_;
    std::map<const Asset*, std::string> kinds_;
    std::vector<std::string> loading_;
    size_t generation_ = 0;
};

}  // namespace engine::content
